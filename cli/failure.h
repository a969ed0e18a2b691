#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pemra::cli {

// The exit statuses, as --help and the manual page give them.
enum class Status : int {
    Done = 0,
    Finding = 1,      // a problem found, or input refused
    Usage = 2,        // an unknown option, a missing or malformed argument
    OutsideTool = 3,  // gpasm missing, failing or out of time
};

// Why a command stops: printed as "pemra-znak: FILE:LINE: message" (or without the line, or
// without the file) on standard error, and the program ends with the status.
class Failure : public std::runtime_error {
public:
    Failure(Status status, std::string message, std::string file = {}, std::size_t line = 0)
        : std::runtime_error(std::move(message)), m_status(status), m_file(std::move(file)), m_line(line)
    {
    }
    Status GetStatus() const { return m_status; }
    const std::string& File() const { return m_file; }
    std::size_t Line() const { return m_line; }

private:
    Status m_status;
    std::string m_file;
    std::size_t m_line;
};

// "pemra-znak: FILE:LINE: message" on standard error.
void PrintError(const std::string& message, const std::string& file = {}, std::size_t line = 0);
void PrintWarning(const std::string& message, const std::string& file = {}, std::size_t line = 0);

}  // namespace pemra::cli
