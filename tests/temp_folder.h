/*
 * Gives a test a scratch folder that lives as long as its object, and helpers that read and write
 * whole files as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace pemra::test {

// A folder of its own for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
    explicit TempFolder(const std::filesystem::path& base)
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards
        // holds the real path.
        std::string pattern = (base / "pemra-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }
    ~TempFolder()
    {
        // With an error code a failed removal is ignored; an exception leaving the destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace pemra::test
