/*
 * Checks how the running offset is picked up again from the text of an offset listing. The number
 * text is taken from behind the last semicolon of the last line, then converted, raised by five
 * and put in both the editor state and the offset field. Where the conversion throws, both keep
 * their old value.
 */
#include "editor_harness.h"
#include "running_offset.h"

#include <gtest/gtest.h>

namespace pemra {
namespace {

using test::EditorHarness;
using test::Texts;

TEST(RunningOffsetTest, TheNumberTextFollowsTheLastSemicolon)
{
    const std::pair<std::string, std::string> cases[] = {
        {"OFFSET_A   EQU   0x00  ;0", "0"},
        {"OFFSET_a;b   EQU   0x0A  ;10", "10"},
        {"no semicolon", ""},
        {"ends in ;", ""},
        {";$1F", "$1F"},
    };
    for (const auto& [line, number] : cases) {
        // The line ahead carries ";1", so a last line without a number must give an empty text and
        // not fall back to that 1.
        LineList offsets;
        offsets.SetText("first ;1\r\n" + line);
        EXPECT_EQ(OffsetNumberText(offsets), number) << line;
    }
    EXPECT_EQ(OffsetNumberText(LineList{}), "");
}

TEST(RunningOffsetTest, ContinuesFiveAfterTheLastGlyphAndShowsIt)
{
    // Five is added to the last number: 5 gives 10, and $1F is read as hexadecimal, 31 + 5 = 36.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n", 10},
        {"x ;$1F", 36},
        {"x ;2147483647", -2147483644},  // wraps as the running offset does
    };
    for (const auto& [text, expected] : cases) {
        EditorHarness editor;
        editor.state.OffsetListing().SetText(text);
        RestoreRunningOffset(editor.state);
        EXPECT_EQ(editor.state.CurrentOffset(), expected) << text;
        EXPECT_EQ(editor.offsetField, std::to_string(expected)) << text;
    }
}

TEST(RunningOffsetTest, ANumberTextThatDoesNotConvertLeavesTheOffset)
{
    EditorHarness editor;
    editor.WriteOffsetField("40");
    // The listing that ends in an empty line fails too, although the line before it holds a valid
    // 0.
    for (const char* text : {"", "OFFSET_A   EQU   0x00  ;0\r\n\r\n", "x ;1e2"}) {
        editor.state.OffsetListing().SetText(text);
        EXPECT_THROW(RestoreRunningOffset(editor.state), ConversionError) << text;
        EXPECT_EQ(editor.state.CurrentOffset(), 40);
        EXPECT_EQ(editor.offsetField, "40");
    }
}

TEST(RunningOffsetTest, RestoringTheLimitWarns)
{
    EditorHarness editor;
    editor.state.OffsetListing().SetText("OFFSET_Z   EQU   0xFF  ;255\r\n");
    RestoreRunningOffset(editor.state);
    // 255 + 5 = 260 is still stored and shown; the notice comes on top of it and does not stop the
    // restore.
    EXPECT_EQ(editor.offsetField, "260");
    EXPECT_EQ(editor.notices, Texts{std::string(notices::kOffsetLimit)});
}

}  // namespace
}  // namespace pemra
