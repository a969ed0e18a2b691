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
    EXPECT_EQ(EncodeCp1250(QString::fromUtf8("čž€")), Text("\xE8\x9E\x80"));
    EXPECT_EQ(DecodeCp1250(*bytes), letters);
}

TEST(Cp1250Test, EveryByteDecodesToOneCharacterAndBack)
{
    for (int byte = 0; byte < 256; ++byte) {
        const Text in(1, static_cast<char>(byte));
        const QString decoded = DecodeCp1250(in);
        ASSERT_EQ(decoded.size(), 1) << byte;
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
    EXPECT_FALSE(EncodeCp1250(QString::fromUtf8("a😀")).has_value());
    EXPECT_FALSE(EncodeCp1250(QString::fromUtf8("ø")).has_value());
    EXPECT_EQ(EncodeCp1250(QString()), Text());
}

TEST(Cp1250Test, ControlCharactersAreShownAsPictures)
{
    EXPECT_EQ(DecodeCp1250ForDisplay(Text("a\0b\tc\x7F", 6)), QString::fromUtf8("a␀b\tc␡"));
    EXPECT_EQ(DecodeCp1250ForDisplay("\x1B"), QString::fromUtf8("␛"));
}

TEST(ListingViewTest, FollowsEveryChangeOfItsListing)
{
    LineList listing;
    ListingView view(listing, ListingView::Wrap::None, nullptr);
    listing.Append("");
    listing.Append("x");
    EXPECT_EQ(view.toPlainText(), "\nx");
    listing.Append("y\xE8");
    listing.RemoveAt(1);
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("\nyč"));
    listing.RemoveAt(1);
    EXPECT_EQ(view.toPlainText(), "");
    EXPECT_EQ(view.document()->blockCount(), 1);
    listing.RemoveAt(0);
    EXPECT_EQ(view.toPlainText(), "");
    listing.SetText("one\r\ntwo\rthree");
    EXPECT_EQ(view.toPlainText(), "one\ntwo\nthree");
    listing.RemoveAt(0);
    EXPECT_EQ(view.toPlainText(), "two\nthree");
    listing.Append("four");
    EXPECT_EQ(view.document()->blockCount(), 3);
    listing.AppendAll(std::vector<Text>{"", "six", ""});
    EXPECT_EQ(view.toPlainText(), "two\nthree\nfour\n\nsix\n");
    EXPECT_EQ(view.document()->blockCount(), 6);
    listing.Clear();
    EXPECT_EQ(view.toPlainText(), "");
}

TEST(ListingViewTest, AHugeLineIsShownCutShortButKeptWhole)
{
    LineList listing;
    ListingView view(listing, ListingView::Wrap::Lines, nullptr);
    const Text huge(10 * 1024 * 1024, 'x');
    listing.SetText("short\r\n" + huge + "\r\nafter");
    const QStringList shown = view.toPlainText().split(QChar::LineFeed);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], QString(1000, 'x') + QChar(0x2026));
    EXPECT_EQ(shown[2], "after");
    EXPECT_EQ(listing.Get(1), huge);
    listing.Append(huge);
    EXPECT_EQ(view.document()->lastBlock().text().size(), 1001);
}

}  // namespace
}  // namespace pemra
