#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pemra {

// A listing file that cannot be created or opened. what() is the error box's text:
// "Cannot create file "<full path>". <the system's reason>", or the same with "open".
class FileError : public std::runtime_error {
public:
    enum class Kind { Create, Open };

    FileError(Kind kind, const std::filesystem::path& path, const std::string& reason);
    Kind GetKind() const { return m_kind; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    Kind m_kind;
    std::filesystem::path m_path;
};

}  // namespace pemra
