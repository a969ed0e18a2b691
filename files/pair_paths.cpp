/*
 * Works out the paths of a pair: links are followed from the code file's name first, then the
 * folder and the tag are taken from where they end.
 */
#include "pair_paths.h"

#include "checksum.h"

#include <cstdio>

namespace pemra {

namespace fs = std::filesystem;

namespace {

fs::path ResolveLinks(const fs::path& path)
{
    std::error_code ec;
    fs::path target = path;
    // The limit ends a ring of links; a name not there yet ends the loop too.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec)
            break;
        // A relative link counts from its own folder: a/x naming ../b/y gives a/../b/y, normalized
        // below to b/y.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target.lexically_normal();
}

std::string Tag(const std::string& codeName)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc32(codeName)));
    return std::string(".pemra-") + hex;
}

}  // namespace

fs::path OffsetFilePath(const fs::path& codeFile)
{
    return fs::path(codeFile.native() + kOffsetFileSuffix);
}

fs::path PairPaths::Hidden(const char* suffix) const
{
    return folder / (tag + suffix);
}

PairPaths PairInFolder(const fs::path& folder, const std::string& codeName)
{
    PairPaths pair;
    pair.folder = folder.empty() ? fs::path(".") : folder;
    pair.code = folder / codeName;
    pair.reportedCode = pair.code;
    pair.offsets = OffsetFilePath(pair.code);
    pair.tag = Tag(codeName);
    return pair;
}

PairPaths ResolvePair(const fs::path& codeFile)
{
    const fs::path code = ResolveLinks(codeFile);
    // Taken from the target, so that editors using the link and the target meet at one lock.
    PairPaths pair = PairInFolder(code.parent_path(), code.filename().string());
    pair.code = code;
    pair.offsets = OffsetFilePath(code);
    pair.reportedCode = codeFile;
    return pair;
}

}  // namespace pemra
