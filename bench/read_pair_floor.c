/* The floor of a program that must look at the whole of a pair: each file read whole into
 * memory and its lines counted, the bytes kept until the end as a load keeps them.
 *
 *   read_pair_floor plain FILE...   into memory from malloc, in small pages;
 *   read_pair_floor huge FILE...    into anonymous memory advised for huge pages first.
 *
 * Prints the count of line feeds; exit status 1 when a file cannot be read. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHugePage = 2 * 1024 * 1024 };

static char* Room(size_t size, int huge)
{
    if (!huge)
        return malloc(size);
    /* One huge page more, so that the room can start on a huge page's boundary. */
    const size_t mapped = size + kHugePage;
    char* map = mmap(NULL, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return NULL;
    char* start = (char*)(((uintptr_t)map + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1));
    const size_t whole = size & ~(size_t)(kHugePage - 1);
    if (whole != 0)
        madvise(start, whole, MADV_HUGEPAGE);
    return start;
}

static long CountLines(const char* path, int huge)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        return -1;
    const size_t size = (size_t)info.st_size;
    char* bytes = Room(size + 1, huge);
    if (!bytes)
        return -1;
    size_t done = 0;
    for (;;) {
        const ssize_t got = read(fd, bytes + done, size + 1 - done);
        if (got < 0)
            return -1;
        if (got == 0 || (done += (size_t)got) == size + 1)
            break;
    }
    close(fd);
    long lines = 0;
    for (const char* at = bytes; (at = memchr(at, '\n', (size_t)(bytes + done - at))) != NULL; ++at)
        ++lines;
    return lines;
}

int main(int argc, char** argv)
{
    if (argc < 3 || (strcmp(argv[1], "plain") != 0 && strcmp(argv[1], "huge") != 0)) {
        fputs("usage: read_pair_floor plain|huge FILE...\n", stderr);
        return 2;
    }
    const int huge = strcmp(argv[1], "huge") == 0;
    long lines = 0;
    for (int i = 2; i < argc; ++i) {
        const long counted = CountLines(argv[i], huge);
        if (counted < 0) {
            perror(argv[i]);
            return 1;
        }
        lines += counted;
    }
    printf("%ld\n", lines);
    return 0;
}
