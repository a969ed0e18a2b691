/*
 * Checks what CheckListingPair says of a code listing and an offset listing: empty text when they
 * name the same glyphs at the same offsets, otherwise a Slovak notice with both counts, the first
 * difference and the side that looks stale. Whole listings come from an EditorHarness that
 * generates one glyph after another; where the exact form of a line matters, ListOf builds them
 * from text. The functions that read names and offsets out of either listing are also tested by
 * themselves.
 */
#include "editor_harness.h"
#include "pair_check.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

namespace pemra {
namespace {

using test::EditorHarness;

LineList ListOf(const std::string& text)
{
    LineList list;
    list.SetText(text);
    return list;
}

// The glyphs G0 .. G<count-1> as the editor generates them, from offset 0. (An editor follows
// its own listings, so it is filled in place rather than returned.)
struct Generated : EditorHarness {
    explicit Generated(int count)
    {
        // LetterA takes 5 offsets, so G0, G1 and G2 stand at 0, 5 and 10. The pattern is the same
        // throughout; only name and offset tell the glyphs apart.
        for (int glyph = 0; glyph < count; ++glyph)
            Generate(test::LetterA(), "G" + std::to_string(glyph));
    }
};

TEST(PairCheckTest, PairsTheEditorWritesAgree)
{
    for (int count : {0, 1, 10}) {
        const Generated editor(count);
        EXPECT_EQ(CheckListingPair(editor.state.CodeListing(), editor.state.OffsetListing()), "") << count;
    }
    // Names with the markers' own text, hand-added comments and a hexadecimal start elsewhere.
    EditorHarness editor;
    // These names contain the texts that end a name in the code and in the offset listing, so a
    // reader that stopped at the first such text would cut them short.
    editor.Generate(test::LetterA(), "a   offset = 3");
    editor.Generate(test::LetterA(), "b   EQU   x;y");
    LineList code = editor.state.CodeListing();
    code.Append("; a comment of the user's");
    LineList offsets = editor.state.OffsetListing();
    offsets.Append("; another");
    EXPECT_EQ(CheckListingPair(code, offsets), "");
}

TEST(PairCheckTest, ReadsNamesAndOffsetsOfBothForms)
{
    // Four lines, two glyphs: the RETLW line and the marker cut off at the end give none.
    const auto code = CodeListingGlyphs(ListOf(" ;znak A   offset = 0\r\n  RETLW\r\n ;znak a b   offset = 5\r\n ;zna"));
    ASSERT_EQ(code.size(), 2u);
    EXPECT_EQ(code[1].name, "a b");
    EXPECT_EQ(code[1].offset, "5");
    const auto offsets = OffsetListingGlyphs(ListOf("OFFSET_A   EQU   0x00  ;0\r\nOFFSET_x;y   EQU   0x05  ;5\r\nOFFSET_ "));
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[1].name, "x;y");
    EXPECT_EQ(offsets[1].offset, "5");
    EXPECT_EQ(code[0], offsets[0]);
    EXPECT_FALSE(code[1] == offsets[1]);
}

struct Mismatch {
    const char* what;
    int codeGlyphs;
    int offsetGlyphs;
    OlderFile older;
    const char* counts;
    const char* difference;
    const char* stale;
};

TEST(PairCheckTest, SaysWhatDisagreesAndWhichFileLooksStale)
{
    // A literal is broken after an escape where the next letter is a hex digit, as before "dov",
    // or that letter would be read into the escape. In the first case G0 and G1 agree, so the
    // third glyph, G2 at 2 * 5 = 10, is the first difference.
    const Mismatch cases[] = {
        {"offsets saved before the last glyphs", 10, 2, OlderFile::Unknown,
         "K\xF3" "dov\xFD s\xFA" "bor m\xE1 10 znakov, s\xFA" "bor offsetov 2 znaky.",
         "Prv\xFD rozdiel je pri 3. znaku: v k\xF3" "dovom s\xFA" "bore je \x84G2\x93 s offsetom 10, v s\xFA"
         "bore offsetov ch\xFD" "ba.",
         "Zastaran\xFD sa zd\xE1 s\xFA" "bor offsetov: ch\xFD" "baj\xFA v \xF2om posledn\xE9 znaky."},
        {"code saved before the last glyphs, whatever the times say", 1, 3, OlderFile::Offsets,
         "K\xF3" "dov\xFD s\xFA" "bor m\xE1 1 znak, s\xFA" "bor offsetov 3 znaky.",
         "Prv\xFD rozdiel je pri 2. znaku: v k\xF3" "dovom s\xFA" "bore ch\xFD" "ba, v s\xFA"
         "bore offsetov je \x84G1\x93 s offsetom 5.",
         "Zastaran\xFD sa zd\xE1 k\xF3" "dov\xFD s\xFA" "bor: ch\xFD" "baj\xFA v \xF2om posledn\xE9 znaky."},
        {"an empty offset file", 5, 0, OlderFile::Unknown,
         "K\xF3" "dov\xFD s\xFA" "bor m\xE1 5 znakov, s\xFA" "bor offsetov 0 znakov.",
         "Prv\xFD rozdiel je pri 1. znaku: v k\xF3" "dovom s\xFA" "bore je \x84G0\x93 s offsetom 0, v s\xFA"
         "bore offsetov ch\xFD" "ba.",
         "Zastaran\xFD sa zd\xE1 s\xFA" "bor offsetov"},
    };
    for (const Mismatch& mismatch : cases) {
        // Both sides generate the same glyphs from the start, so the shorter listing is a
        // beginning of the longer one. That decides which is stale, even against the times given
        // in the second case.
        const Generated code(mismatch.codeGlyphs);
        const Generated offsets(mismatch.offsetGlyphs);
        const Text notice =
            CheckListingPair(code.state.CodeListing(), offsets.state.OffsetListing(), mismatch.older);
        EXPECT_EQ(notice.rfind("K\xF3" "dov\xFD s\xFA" "bor a s\xFA" "bor offsetov k sebe nepatria.\n", 0), 0u)
            << mismatch.what;
        for (const char* part : {mismatch.counts, mismatch.difference, mismatch.stale})
            EXPECT_NE(notice.find(part), Text::npos) << mismatch.what << ": " << part << "\n" << notice;
        EXPECT_TRUE(notice.ends_with("\n\xCF" "al\x9A\xED offset sa po\xE8\xEDta zo s\xFA" "boru offsetov!!!"))
            << mismatch.what;
    }
}

TEST(PairCheckTest, AnotherGlyphInTheMiddleLeavesTheTimesToTell)
{
    EditorHarness first, second;
    for (const char* name : {"A", "B", "C"})
        first.Generate(test::LetterA(), name);
    for (const char* name : {"A", "X", "C"})
        second.Generate(test::LetterA(), name);
    const LineList& code = first.state.CodeListing();
    const LineList& offsets = second.state.OffsetListing();
    // Both listings have three glyphs at the same offsets and neither is a beginning of the other,
    // so only the age passed in can name the stale one.
    const std::pair<OlderFile, const char*> cases[] = {
        {OlderFile::Code, "Zastaran\xFD sa zd\xE1 k\xF3" "dov\xFD s\xFA" "bor: je star\x9A\xED."},
        {OlderFile::Offsets, "Zastaran\xFD sa zd\xE1 s\xFA" "bor offsetov: je star\x9A\xED."},
        {OlderFile::Unknown, "Ned\xE1 sa ur\xE8i\x9D, ktor\xFD zo s\xFA" "borov je zastaran\xFD."},
    };
    for (const auto& [older, stale] : cases) {
        const Text notice = CheckListingPair(code, offsets, older);
        EXPECT_NE(notice.find("pri 2. znaku: v k\xF3" "dovom s\xFA" "bore je \x84" "B\x93 s offsetom 5, v s\xFA"
                              "bore offsetov je \x84X\x93 s offsetom 5."),
                  Text::npos)
            << notice;
        EXPECT_NE(notice.find(stale), Text::npos) << notice;
    }
}

TEST(PairCheckTest, AnOffsetThatDiffersIsAMismatchAndLongNamesAreCut)
{
    EXPECT_NE(CheckListingPair(ListOf(" ;znak A   offset = 0"), ListOf("OFFSET_A   EQU   0x05  ;5")), "");
    // "00" and "0" agree: a leading zero is no difference.
    EXPECT_EQ(CheckListingPair(ListOf(" ;znak A   offset = 0"), ListOf("OFFSET_A   EQU   0x00  ;00")), "");
    const std::string name(5000, 'n');
    const Text notice = CheckListingPair(ListOf(" ;znak " + name + "   offset = 0"), LineList{});
    EXPECT_NE(notice.find("\x84" + std::string(40, 'n') + "\x85\x93"), Text::npos);
    // Only 40 of the name's 5000 characters and an ellipsis reach the notice, so it stays short.
    EXPECT_LT(notice.size(), 600u);
}

}  // namespace
}  // namespace pemra
