#pragma once

#include "editor_state.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pemra {

// The offset file lies beside the code file: the same full name with ".off" added.
inline constexpr char kOffsetFileSuffix[] = ".off";
std::filesystem::path OffsetFilePath(const std::filesystem::path& codeFile);

// Larger files are refused: 100 000 glyphs make a code file of about 21 MB, and reading
// something far larger would only stall the editor.
inline constexpr std::uintmax_t kMaxListingFileSize = 32u * 1024u * 1024u;
// Likewise for lines: 100 000 glyphs make 700 000, and each line shown costs the view memory.
inline constexpr std::size_t kMaxListingLines = 1'000'000;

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

// Writes the code listing to codeFile and the offset listing beside it, each line ending in
// CR LF. Both files are written in full before either replaces the old one, so a failure
// leaves the old pair as it was. Throws FileError.
void SaveListings(const EditorState& state, const std::filesystem::path& codeFile);

// Reads both files of a pair and replaces both listings with them. When either file cannot be
// read, FileError names it and nothing changes. The running offset is not touched.
void LoadListings(EditorState& state, const std::filesystem::path& codeFile);

// Continues the running offset after the last glyph of the offset listing: the number after
// the last ";" of its last line, plus 5, is shown in the offset field. A number text that does
// not convert throws ConversionError and leaves the offset as it was.
void RestoreRunningOffset(EditorState& state);

// The text after the last ";" of the offset listing's last line; empty without either.
Text OffsetNumberText(const LineList& offsetListing);

}  // namespace pemra
