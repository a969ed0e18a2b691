// Properties of what the check with gpasm reads: whatever gpasm prints stays bounded and maps
// only to glyphs that exist; the label rules agree with the byte classes they are built on.
#include "assembler_check.h"
#include "label_rules.h"
#include "line_list.h"
#include "listing_tally.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Feeds each fuzz input, unchanged, to two independent sets of checks: first as assembler output
// that is also read as a code listing, then as a label name. The listing half splits the text into
// glyph blocks and confirms that messages map only to those blocks. The label half works out the
// expected verdict from the byte classes and compares it with the one returned. A failed check
// prints its reason and aborts, which libFuzzer reports as a crash and saves with its input.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void CheckOutput(const std::string& text)
{
    constexpr std::size_t kMax = 50;
    const pemra::AssemblerOutput output = pemra::ParseAssemblerOutput(text, kMax);
    Check(output.messages.size() <= kMax, "more messages than asked for");
    for (const pemra::AssemblerMessage& message : output.messages) {
        if (message.kind == pemra::AssemblerMessage::Kind::Other)
            Check(message.text.size() <= pemra::kMaxOtherLength, "other output not cut");
        // Only messages of the other kinds may carry an empty text.
        Check(!message.text.empty() || message.kind != pemra::AssemblerMessage::Kind::Other, "empty line kept");
    }
    // The same text as a code listing: every mapped glyph exists and holds its line.
    pemra::LineList listing;
    listing.SetText(text);
    const pemra::GlyphBlocks glyphs = pemra::GlyphBlocks::Read(listing);
    std::size_t lines = 0;
    for (std::size_t glyph = 0; glyph < glyphs.Count(); ++glyph) {
        Check(glyphs.At(glyph).firstLine == (glyph == 0 ? glyphs.At(0).firstLine : lines), "blocks not contiguous");
        lines = glyphs.At(glyph).firstLine + glyphs.At(glyph).lineCount;
    }
    // Without glyphs the running end stays 0 even if the listing has lines, so that case is let
    // through.
    Check(glyphs.Count() == 0 || lines == listing.Count(), "blocks do not reach the end");
    for (const pemra::MappedMessage& mapped : pemra::MapMessagesToGlyphs(output.messages, glyphs, "a.kod", "a.kod.off")) {
        if (mapped.glyph)
            Check(*mapped.glyph < glyphs.Count(), "message mapped to a glyph that does not exist");
    }
}

void CheckLabel(const std::string& name)
{
    const pemra::LabelCheck check = pemra::CheckLabel(name);
    bool breaking = false;
    bool gpasmOnly = false;
    // Unsigned, so bytes from 0x80 up do not turn negative where char is signed.
    for (unsigned char byte : name) {
        breaking = breaking || pemra::ClassifyLabelByte(byte) == pemra::ByteClass::Breaking;
        gpasmOnly = gpasmOnly || pemra::ClassifyLabelByte(byte) == pemra::ByteClass::GpasmOnly;
    }
    const bool tooLong = name.size() > pemra::kLongestSafeName;
    Check((check.verdict == pemra::LabelVerdict::Broken) == (breaking || tooLong), "broken verdict differs");
    // The 7 is the length of "OFFSET_": a name of 25 bytes makes a label of 32.
    Check((check.verdict == pemra::LabelVerdict::Fine) ==
              (!breaking && !gpasmOnly && name.size() + 7 <= pemra::kPortableLabelLength),
          "fine verdict differs");
    Check((check.effect == pemra::LabelEffect::None) == (check.verdict != pemra::LabelVerdict::Broken), "effect differs");
    // Both lists share one limit, so the loops below check only that listed bytes belong there,
    // not that none is left out.
    Check(check.breakingBytes.size() + check.gpasmOnlyBytes.size() <= pemra::LabelCheck::kMaxListedBytes,
          "too many bytes listed");
    for (unsigned char byte : check.breakingBytes)
        Check(name.find(static_cast<char>(byte)) != std::string::npos &&
                  pemra::ClassifyLabelByte(byte) == pemra::ByteClass::Breaking,
              "a breaking byte listed that is not");
    for (unsigned char byte : check.gpasmOnlyBytes)
        Check(name.find(static_cast<char>(byte)) != std::string::npos &&
                  pemra::ClassifyLabelByte(byte) == pemra::ByteClass::GpasmOnly,
              "a gpasm-only byte listed that is not");
    // The generator's lines give the name back; an empty name names no glyph.
    const std::optional<std::string_view> none;
    // The name can hold any bytes, even spaces or "   offset = 1", and must still come back whole.
    Check(pemra::HeaderName(" ;znak " + name + "   offset = 5") == (name.empty() ? none : name),
          "header name not read back");
    Check(pemra::OffsetLineName("OFFSET_" + name + "   EQU   0x05  ;5") == (name.empty() ? none : name),
          "offset name not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built with an explicit size, so NUL bytes stay in the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckOutput(text);
    CheckLabel(text);
    return 0;
}
