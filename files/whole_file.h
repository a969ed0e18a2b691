#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pemra {

// One file written whole or not at all: the content goes to a hidden temporary beside the
// target, is flushed to the disk and renamed over it, so that a failure at any instant leaves
// the old file or the new one. A symbolic link is followed; only a regular file (or none) is
// replaced, keeping its permission bits. Throws FileError (Create) naming the target.
void ReplaceWholeFile(const std::filesystem::path& target, std::string_view content);

// Reads a regular file, or standard input for "-", of at most limit bytes. Throws FileError
// (Open) naming the file ("-" for standard input).
std::string ReadWholeFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace pemra
