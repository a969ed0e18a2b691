/*
 * Checks the conversion between Qt strings and code page 1250 bytes in both directions, what it
 * refuses, and how control characters are displayed.
 */
#include "cp1250.h"
#include "line_list.h"
#include "listing_view.h"

#include <QApplication>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace pemra {
namespace {

TEST(Cp1250Test, SlovakLettersRoundTrip)
{
    const QString letters = QString::fromUtf8("áčďéíĺľňóôŕšťúýžÁČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ€");
    const std::optional<Text> bytes = EncodeCp1250(letters);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), static_cast<std::size_t>(letters.size()));
    // Fixed bytes pin the code page itself, which a round trip alone would not: č is E8, ž is 9E,
    // € is 80.
    EXPECT_EQ(EncodeCp1250(QString::fromUtf8("čž€")), Text("\xE8\x9E\x80"));
    EXPECT_EQ(DecodeCp1250(*bytes), letters);
}

TEST(Cp1250Test, EveryByteDecodesToOneCharacterAndBack)
{
    for (int byte = 0; byte < 256; ++byte) {
        const Text in(1, static_cast<char>(byte));
        const QString decoded = DecodeCp1250(in);
        ASSERT_EQ(decoded.size(), 1) << byte;
        // These five bytes have no character in the code page and decode to the code point of the
        // same number, 0x81 to U+0081.
        const bool undefined = byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
        if (undefined) {
            EXPECT_EQ(decoded.at(0).unicode(), byte) << byte;
        } else {
            EXPECT_EQ(EncodeCp1250(decoded), in) << byte;
        }
    }
}

TEST(Cp1250Test, CharactersOutsideTheCodePageAreRefused)
{
    EXPECT_FALSE(EncodeCp1250(QString::fromUtf8("Ж")).has_value());
    // One character that does not fit refuses the whole text, the "a" included.
    EXPECT_FALSE(EncodeCp1250(QString::fromUtf8("a😀")).has_value());
    EXPECT_FALSE(EncodeCp1250(QString::fromUtf8("ø")).has_value());
    EXPECT_EQ(EncodeCp1250(QString()), Text());
}

TEST(Cp1250Test, ControlCharactersAreShownAsPictures)
{
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // tab stays a tab.
    EXPECT_EQ(DecodeCp1250ForDisplay(Text("a\0b\tc\x7F", 6)), QString::fromUtf8("a␀b\tc␡"));
    EXPECT_EQ(DecodeCp1250ForDisplay("\x1B"), QString::fromUtf8("␛"));
}

}  // namespace
}  // namespace pemra
