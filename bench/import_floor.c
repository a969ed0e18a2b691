/* The floor of an import, as a program of its own: it is spawned and waited for as pemra-znak
 * import is, so both pay a process start and the dynamic linking of FreeType. It reads every
 * character of the font through FreeType, rendered as the import reads them, then writes the
 * bytes of two files the benchmark prepared (the pair an import writes) to two files, with one
 * fsync each.
 *
 *   import_floor FONT CODE_BYTES OFFSET_BYTES CODE_OUT OFFSET_OUT
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned long ReadWholeFont(const char* file)
{
    FT_Library library = NULL;
    FT_Face face = NULL;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file, 0, &face) != 0)
        return 0;
    FT_Select_Size(face, 0);
    unsigned long dots = 0;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0)
            dots += face->glyph->bitmap.rows * (unsigned)face->glyph->bitmap.pitch;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return dots;
}

/* The file's bytes, read in one pass into room made from its size; NULL when it cannot be read. */
static char* ReadWholeFile(const char* file, size_t* size)
{
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        return NULL;
    char* bytes = malloc((size_t)info.st_size + 1);
    size_t done = 0;
    while (bytes && done < (size_t)info.st_size) {
        const ssize_t got = read(fd, bytes + done, (size_t)info.st_size - done);
        if (got <= 0)
            break;
        done += (size_t)got;
    }
    close(fd);
    *size = done;
    return bytes;
}

static int CopyWithSync(const char* from, const char* to)
{
    size_t size = 0;
    char* bytes = ReadWholeFile(from, &size);
    if (!bytes)
        return -1;
    const int fd = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int ok = fd >= 0 && write(fd, bytes, size) == (ssize_t)size && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    free(bytes);
    return ok ? 0 : -1;
}

int main(int argc, char** argv)
{
    if (argc != 6) {
        fputs("usage: import_floor FONT CODE_BYTES OFFSET_BYTES CODE_OUT OFFSET_OUT\n", stderr);
        return 2;
    }
    if (ReadWholeFont(argv[1]) == 0) {
        fprintf(stderr, "import_floor: FreeType cannot read %s\n", argv[1]);
        return 1;
    }
    if (CopyWithSync(argv[2], argv[4]) != 0 || CopyWithSync(argv[3], argv[5]) != 0) {
        fputs("import_floor: cannot copy the pair\n", stderr);
        return 1;
    }
    return 0;
}
