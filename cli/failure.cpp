/*
 * Builds an error or a warning as one line of text for standard error; the two differ only in the
 * word before the message.
 */
#include "failure.h"

#include <cstdio>

namespace pemra::cli {

namespace {

void Print(const char* kind, const std::string& message, const std::string& file, std::size_t line)
{
    std::string text = "pemra-znak: ";
    if (!file.empty()) {
        text += file;
        if (line > 0)
            text += ":" + std::to_string(line);
        text += ": ";
    }
    text += kind;
    text += message;
    text += '\n';
    // Flushed first, so that output printed earlier comes before the message when both streams
    // share a terminal.
    std::fflush(stdout);
    std::fputs(text.c_str(), stderr);
}

}  // namespace

void PrintError(const std::string& message, const std::string& file, std::size_t line)
{
    Print("", message, file, line);
}

void PrintWarning(const std::string& message, const std::string& file, std::size_t line)
{
    Print("warning: ", message, file, line);
}

}  // namespace pemra::cli
