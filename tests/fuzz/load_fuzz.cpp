// Loading a file pair of arbitrary bytes and restoring the offset from it: no crash, both
// listings hold exactly the files' lines, and the offset is either restored or left alone
// with a conversion error. The pair check takes any lines. Saving the loaded pair gives the
// listings' text back byte for byte.
#include "editor_state.h"
#include "line_list.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "pair_check.h"
#include "running_offset.h"
#include "whole_number.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// A folder of its own for each input, removed when the input is done: libFuzzer ends without
// running exit handlers, so nothing may wait for the end of the process.
class InputFolder {
public:
    InputFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "pemra-load-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
        m_path = pattern;
    }
    ~InputFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says where the code file ends and whether the offset file exists.
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = (data[0] >> 1) * bytes.size() / 128;
    const bool offsetFileExists = (data[0] & 1) == 0;
    const std::string code = bytes.substr(0, split);
    const std::string offsets = bytes.substr(split);

    const InputFolder folder;
    const fs::path codeFile = folder.Path() / "font.kod";
    Write(codeFile, code);
    if (offsetFileExists)
        Write(pemra::OffsetFilePath(codeFile), offsets);

    std::string field = "0";
    int conversionErrors = 0;
    pemra::EditorState state;
    state.SetHooks({{}, [&](std::int32_t offset) {
                        const std::string text = std::to_string(offset);
                        if (text == field)
                            return;
                        field = text;
                        try {
                            state.ApplyOffsetText(field);
                        } catch (const pemra::ConversionError&) {
                            ++conversionErrors;
                        }
                    },
                    {}});
    state.ResetEditor();
    state.CodeListing().Append("before");
    state.SetCurrentOffset(1234);

    try {
        pemra::LoadListings(state, codeFile);
    } catch (const pemra::FileError& error) {
        Check(!offsetFileExists, "a readable pair failed to load");
        Check(error.Path() == pemra::OffsetFilePath(codeFile), "the error names the wrong file");
        Check(state.CodeListing().Count() == 1 && state.CodeListing().Get(0) == "before",
              "a failed load changed the code listing");
        return 0;
    }
    Check(offsetFileExists, "loaded a pair whose offset file is missing");
    pemra::LineList expectedCode, expectedOffsets;
    expectedCode.SetText(code);
    expectedOffsets.SetText(offsets);
    Check(state.CodeListing().GetText() == expectedCode.GetText(), "code listing differs from its file");
    Check(state.OffsetListing().GetText() == expectedOffsets.GetText(), "offset listing differs from its file");

    const auto start = pemra::TryParseWholeNumber(pemra::OffsetNumberText(state.OffsetListing()));
    try {
        pemra::RestoreRunningOffset(state);
        Check(start.has_value(), "restored an offset from a bad number text");
        Check(state.CurrentOffset() == pemra::AdvanceOffset(*start, 5), "restored the wrong offset");
        Check(field == std::to_string(state.CurrentOffset()), "the field does not show the offset");
    } catch (const pemra::ConversionError&) {
        Check(!start.has_value(), "refused a good number text");
        Check(state.CurrentOffset() == 1234, "a failed restore changed the offset");
    }
    Check(conversionErrors == 0, "the field could not read back the offset it was given");

    // The check of the pair reads any lines without fault, and finds fault exactly when the
    // glyphs the two listings name differ.
    const pemra::Text notice = pemra::CheckListingPair(state.CodeListing(), state.OffsetListing());
    Check(notice.empty() == (pemra::CodeListingGlyphs(state.CodeListing()) ==
                             pemra::OffsetListingGlyphs(state.OffsetListing())),
          "the pair check disagrees with the glyphs it read");

    const fs::path copy = folder.Path() / "copy.kod";
    pemra::SaveListings(state, copy);
    Check(Read(copy) == state.CodeListing().GetText(), "saved code differs");
    Check(Read(pemra::OffsetFilePath(copy)) == state.OffsetListing().GetText(), "saved offsets differ");
    return 0;
}
