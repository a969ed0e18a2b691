/*
 * Builds the exception for a failed create or open, its text and stored path both made from the
 * full path.
 */
#include "file_error.h"

namespace pemra {

namespace fs = std::filesystem;

namespace {

fs::path FullPath(const fs::path& path)
{
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    // Normalised as text only: "/a/x/../b" becomes "/a/b", links unread. Without an absolute path,
    // the given one stays.
    return ec ? path : full.lexically_normal();
}

std::string ErrorText(FileError::Kind kind, const fs::path& path, const std::string& reason)
{
    const char* verb = kind == FileError::Kind::Create ? "create" : "open";
    return std::string("Cannot ") + verb + " file \"" + FullPath(path).string() + "\". " + reason;
}

}  // namespace

FileError::FileError(Kind kind, const fs::path& path, const std::string& reason)
    : std::runtime_error(ErrorText(kind, path, reason)), m_kind(kind), m_path(FullPath(path))
{
}

}  // namespace pemra
