/*
 * Compares the large and the small glyph preview with a separate rule for the colour of each
 * pixel. The rules work back from a pixel to its cell, and one counter applies either of them to a
 * whole image. The same cases are first painted directly into pictures, then drawn on the editor's
 * grid, which shows that the window passes its pattern on to both previews. Two further tests
 * compare against filled images and a small hand-drawn rectangle, so they do not depend on those
 * rules.
 */
#include "glyph_previews.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QTest>

#include <string>

namespace pemra::test {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// What each pixel must be: a 16 x 16 square per dot, black when on, else white inside a
// one-pixel black outline on the square's own edge.
QColor ExpectedLargePixel(const GlyphPattern& pattern, int x, int y)
{
    // Cells run down each column, eight to a column: pixel (20, 35) is in column 1, row 2, which
    // is cell 10.
    const int cell = (x / 16) * 8 + y / 16;
    if (pattern.Cell(cell))
        return kBlack;
    // Each off dot has its own outline, so two off dots side by side are parted by two black
    // pixels, 15 of one and 0 of the next.
    const int dx = x % 16;
    const int dy = y % 16;
    return (dx == 0 || dx == 15 || dy == 0 || dy == 15) ? kBlack : kWhite;
}

// A solid 4 x 4 block per dot.
QColor ExpectedSmallPixel(const GlyphPattern& pattern, int x, int y)
{
    return pattern.Cell((x / 4) * 8 + y / 4) ? kBlack : kWhite;
}

// Counting gives one failure per picture instead of one per pixel. The image may be at most five
// dots wide and eight high, or the rules would ask for a wrong cell.
template <typename Expected>
int CountWrongPixels(const QImage& image, const GlyphPattern& pattern, Expected expected)
{
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            wrong += image.pixelColor(x, y) != expected(pattern, x, y);
    return wrong;
}

struct PreviewCase {
    std::string name;
    GlyphPattern pattern;
};

std::vector<PreviewCase> Cases()
{
    // Cells 0 and 39 are the top left and bottom right dots, so a mirrored picture fails. They
    // follow the full pattern, when the other 39 dots must turn white again.
    return {
        {"all off", GlyphPattern{}},
        {"all on", AllCellsOn()},
        {"only cell 0", PatternOf({0})},
        {"only cell 39", PatternOf({39})},
        {"letter A", LetterA()},
    };
}

TEST(GlyphPreviewsTest, BothPicturesMatchThePatternPixelForPixel)
{
    PreviewPicture large(QSize(80, 128));
    PreviewPicture small(QSize(20, 32));
    // Painted in turn into the same two pictures, as the window does, so a colour left over
    // from one redraw must not show in the next.
    for (const PreviewCase& c : Cases()) {
        PaintLargePreview(large, c.pattern);
        PaintSmallPreview(small, c.pattern);
        EXPECT_EQ(CountWrongPixels(large.Image(), c.pattern, ExpectedLargePixel), 0) << c.name;
        EXPECT_EQ(CountWrongPixels(small.Image(), c.pattern, ExpectedSmallPixel), 0) << c.name;
    }
}

TEST(GlyphPreviewsTest, AllOnIsEntirelyBlackAndAllOffSmallIsWhite)
{
    PreviewPicture large(QSize(80, 128));
    PreviewPicture small(QSize(20, 32));
    PaintLargePreview(large, AllCellsOn());
    PaintSmallPreview(small, GlyphPattern{});
    // QImage equality also compares size and format, so the format must be the picture's own.
    QImage black(large.Size(), QImage::Format_RGB32);
    black.fill(kBlack);
    QImage white(small.Size(), QImage::Format_RGB32);
    white.fill(kWhite);
    EXPECT_EQ(large.Image(), black);
    EXPECT_EQ(small.Image(), white);
}

TEST(GlyphPreviewsTest, RectangleKeepsRightAndBottomExclusive)
{
    PreviewPicture picture(QSize(6, 5));
    picture.SetPen(kBlack);
    picture.SetBrush(kWhite);
    // Covers columns 1 to 4 and rows 1 to 3; the white brush fills the two pixels inside.
    picture.Rectangle(1, 1, 5, 4);
    const char* expected[] = {"......", ".####.", ".#..#.", ".####.", "......"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(picture.Image().pixelColor(x, y), expected[y][x] == '#' ? kBlack : kWhite) << x << "," << y;
}

TEST_F(WindowTest, PreviewsFollowTheGridAndAreShownOnScreen)
{
    EXPECT_EQ(CountWrongPixels(LargePreview(), GlyphPattern{}, ExpectedLargePixel), 0) << "grid at start";
    EXPECT_EQ(CountWrongPixels(SmallPreview(), GlyphPattern{}, ExpectedSmallPixel), 0);

    for (const PreviewCase& c : Cases()) {
        DrawPattern(c.pattern);
        EXPECT_EQ(CountWrongPixels(LargePreview(), c.pattern, ExpectedLargePixel), 0) << c.name;
        EXPECT_EQ(CountWrongPixels(SmallPreview(), c.pattern, ExpectedSmallPixel), 0) << c.name;
    }
    auto* large = Find<PreviewImage>("ImageVelky");
    // The widget is grabbed as it draws itself, and converted because images of different formats
    // never compare equal.
    EXPECT_EQ(large->grab().toImage().convertToFormat(QImage::Format_RGB32), LargePreview());
}

TEST_F(WindowTest, ClearingAFullGridLeavesBothPreviewsBlank)
{
    DrawPattern(AllCellsOn());
    // Without a grid known to be full, blank previews after the click would prove nothing.
    ASSERT_EQ(CountWrongPixels(SmallPreview(), AllCellsOn(), ExpectedSmallPixel), 0);
    Click("Button_vycisti");
    EXPECT_EQ(CountWrongPixels(LargePreview(), GlyphPattern{}, ExpectedLargePixel), 0);
    EXPECT_EQ(CountWrongPixels(SmallPreview(), GlyphPattern{}, ExpectedSmallPixel), 0);
}

}  // namespace
}  // namespace pemra::test
