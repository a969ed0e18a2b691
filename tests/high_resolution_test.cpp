/*
 * Checks that the glyph previews stay sharp when a screen packs more device pixels into each
 * designed pixel. Render paints a pattern into an off-screen control and hands back raw device
 * pixels, which the counting helpers compare with a layout worked out from the dot size alone. The
 * window tests at the end take their ratio from the window's own grab instead of the table, and
 * use Render as the reference for what the screen should show.
 */
#include "glyph_previews.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <set>
#include <string>

namespace pemra::test {
namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Each ratio must turn both dot sizes into whole pixels: at 1.25 the dots of 16 and 4 become 20
// and 5. A ratio such as 1.1 would give 4.4 and stop the first test at its assertion.
const qreal kRatios[] = {1.0, 1.25, 1.5, 2.0};

struct Preview {
    const char* name;
    PreviewKind kind;
    QSize size;  // in pixels of the designed window
    // Side of one dot's square in designed pixels. The size above has to be 5 dots wide and 8
    // high, as 80 x 128 is for 16.
    int dot;
};
const Preview kPreviews[] = {
    {"large", PreviewKind::Large, QSize(80, 128), 16},
    {"small", PreviewKind::Small, QSize(20, 32), 4},
};

// The preview control painted onto a device of the given resolution, as a screen shows it.
QImage Render(const Preview& preview, const GlyphPattern& pattern, qreal ratio)
{
    PreviewImage control(preview.size, nullptr);
    PaintPreview(control.Picture(), pattern, preview.kind);
    // The image is sized in device pixels: 80 x 128 at 1.25 becomes 100 x 160.
    QImage image(QSize(qRound(preview.size.width() * ratio), qRound(preview.size.height() * ratio)),
                 QImage::Format_RGB32);
    // Red is neither preview colour, so a pixel the control leaves unpainted is counted as wrong
    // instead of passing for black or white.
    image.fill(Qt::red);
    // Set before rendering, so that the control paints in its designed coordinates while filling
    // all the device pixels.
    image.setDevicePixelRatio(ratio);
    control.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// The lengths of the runs of equal colour along one row of pixels, with their colours.
std::vector<std::pair<QRgb, int>> Runs(const QImage& image, int y)
{
    std::vector<std::pair<QRgb, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        // The alpha is forced to opaque, as in the qRgb constants, so only the colour channels
        // decide whether pixels are equal.
        const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
        // A new run starts at length 0 because the increment below counts the current pixel in
        // either case.
        if (runs.empty() || runs.back().first != pixel)
            runs.emplace_back(pixel, 0);
        ++runs.back().second;
    }
    return runs;
}

int CountOtherColours(const QImage& image)
{
    int other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            other += pixel != kBlack && pixel != kWhite;
        }
    return other;
}

// A square of cell x cell device pixels per dot, black when on, else white inside an outline
// of line pixels on the square's own edge (no outline in the small preview).
int CountWrongPixels(const QImage& image, const GlyphPattern& pattern, int cell, int line)
{
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x % cell;
            const int dy = y % cell;
            // With a line of 0 none of the four conditions can hold, since dx and dy stay between
            // 0 and cell - 1. That is how the small preview is checked without outlines.
            const bool edge = dx < line || dy < line || dx >= cell - line || dy >= cell - line;
            // Cells are numbered down the columns, eight to each: with a cell of 20, pixel (45,
            // 70) lies in column 2, row 3, which is cell 19. The image must be exactly 5 x 8
            // cells, or the index would run past the grid.
            const bool black = pattern.Cell((x / cell) * 8 + y / cell) || edge;
            wrong += (image.pixel(x, y) | 0xFF000000u) != (black ? kBlack : kWhite);
        }
    return wrong;
}

TEST(HighResolutionPreviewsTest, EveryDotAndEveryLineIsTheSameWholeNumberOfDevicePixels)
{
    const GlyphPattern patterns[] = {GlyphPattern{}, AllCellsOn(), LetterA(), PatternOf({0, 9, 18, 27, 36, 39})};
    for (const qreal ratio : kRatios) {
        for (const Preview& preview : kPreviews) {
            const std::string where = std::string(preview.name) + " at " + std::to_string(ratio);
            const int cell = static_cast<int>(preview.dot * ratio);
            // The cast above drops any fraction, so comparing with the unrounded product catches a
            // dot that is not a whole number of pixels.
            ASSERT_EQ(cell, preview.dot * ratio) << "the designed dots scale to whole pixels at " << ratio;

            // The outlines of the empty grid, measured across the middle of the first row of dots.
            int line = 0;
            const QImage empty = Render(preview, GlyphPattern{}, ratio);
            ASSERT_EQ(empty.size(), QSize(5 * cell, 8 * cell)) << where;
            if (preview.kind == PreviewKind::Large) {
                const auto runs = Runs(empty, cell / 2);
                // Outline, inside, two outlines side by side, ..., inside, outline.
                ASSERT_EQ(runs.size(), 11u) << where;
                // The first run sets the measure for the other outlines and for CountWrongPixels
                // below. The small preview skips this block and keeps 0.
                line = runs.front().second;
                // The width may be rounded either way but never vanish: 1 or 2 pixels at 1.5,
                // exactly 2 at 2.0.
                EXPECT_GE(line, std::max(1, static_cast<int>(std::floor(ratio)))) << where;
                EXPECT_LE(line, static_cast<int>(std::ceil(ratio))) << where;
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    const bool outline = i % 2 == 0;
                    // Neighbouring dots each draw their own outline, so inner black runs are twice
                    // as wide as the two outer ones. With a cell of 32 and a line of 2 the runs
                    // are 2, 28, 4, 28 and so on to 2, which add up to 160.
                    const int expected = !outline ? cell - 2 * line : (i == 0 || i + 1 == runs.size()) ? line : 2 * line;
                    EXPECT_EQ(runs[i].first, outline ? kBlack : kWhite) << where << " run " << i;
                    EXPECT_EQ(runs[i].second, expected) << where << " run " << i;
                }
            }
            for (const GlyphPattern& pattern : patterns) {
                const QImage image = Render(preview, pattern, ratio);
                EXPECT_EQ(CountOtherColours(image), 0) << where;
                EXPECT_EQ(CountWrongPixels(image, pattern, cell, line), 0) << where;
            }
        }
    }
}

TEST(HighResolutionPreviewsTest, AtOneTheControlShowsTheDesignedPictureItself)
{
    for (const Preview& preview : kPreviews) {
        PreviewPicture designed(preview.size);
        PaintPreview(designed, LetterA(), preview.kind);
        EXPECT_EQ(Render(preview, LetterA(), 1.0), designed.Image()) << preview.name;
    }
}

TEST(HighResolutionPreviewsTest, TheDotUnderAPixelIsTheOneShownThere)
{
    for (const qreal ratio : kRatios) {
        for (const Preview& preview : kPreviews) {
            // One picture serves all cells in turn, so each painting has to clear the dot lit
            // before it; a leftover dot would count as wrong pixels.
            PreviewPicture designed(preview.size);
            for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
                // Solid blocks: the pixels of the one lit dot are exactly those it is found under.
                PaintSmallPreview(designed, PatternOf({cell}));
                const PreviewPicture device = DevicePicture(designed, ratio);
                int wrong = 0;
                for (int y = 0; y < device.Size().height(); ++y)
                    for (int x = 0; x < device.Size().width(); ++x) {
                        const bool black = (device.Image().pixel(x, y) | 0xFF000000u) == kBlack;
                        // Counts disagreement both ways: a black pixel that DotAt places
                        // elsewhere, and a white one that it places in the lit cell.
                        wrong += black != (DotAt(device.Size(), QPoint(x, y)) == cell);
                    }
                EXPECT_EQ(wrong, 0) << preview.name << " cell " << cell << " at " << ratio;
            }
            const QSize size = DevicePictureSize(preview.size, ratio);
            EXPECT_EQ(DotAt(size, QPoint(-1, 0)), std::nullopt);
            // Valid rows end at height - 1, so this is the first pixel below the picture; the next
            // line does the same to the right.
            EXPECT_EQ(DotAt(size, QPoint(0, size.height())), std::nullopt);
            EXPECT_EQ(DotAt(size, QPoint(size.width(), 0)), std::nullopt);
        }
    }
}

// The tests below also run with QT_SCALE_FACTOR set, on a screen of 1280 x 1024 (see
// tests/CMakeLists.txt).
using HighResolutionWindowTest = WindowTest;

TEST_F(HighResolutionWindowTest, OpensWithItsTopLeftCornerOnTheScreen)
{
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame.topLeft())) << frame.x() << "," << frame.y() << " on " << screen.width() << "x"
                                                   << screen.height();
    EXPECT_TRUE(screen.contains(window->geometry().topLeft()));
    // On a screen smaller than the frame only the corner checks above apply, because centring
    // would push the top left corner off the screen.
    if (screen.width() >= frame.width() && screen.height() >= frame.height()) {
        // Where it fits it is centred, as designed.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
        // One pixel of slack allows for the rounding when the frame and the screen differ by an
        // odd size.
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
    }
}

TEST_F(HighResolutionWindowTest, PreviewsOnTheScreenAreDrawnAtItsResolution)
{
    DrawPattern(LetterA());
    // Converted to the format Render uses, so that the comparison below is between images of the
    // same kind.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    for (const Preview& preview : kPreviews) {
        auto* control = Find<PreviewImage>(preview.kind == PreviewKind::Large ? "ImageVelky" : "ImageMaly");
        const QPoint at = control->mapTo(window.get(), QPoint(0, 0));
        // Widget positions are in logical units while copy counts device pixels, so the position
        // is scaled as well: 10 becomes 15 at 1.5. The size is rounded as in Render, which keeps
        // both images equally large.
        const QRect device(qRound(at.x() * ratio), qRound(at.y() * ratio), qRound(preview.size.width() * ratio),
                           qRound(preview.size.height() * ratio));
        QImage shown = shot.copy(device);
        shown.setDevicePixelRatio(1);
        EXPECT_EQ(shown, Render(preview, LetterA(), ratio)) << preview.name << " at " << ratio;
    }
}

TEST_F(HighResolutionWindowTest, APointOnTheLargePreviewNamesTheDotDrawnUnderIt)
{
    auto* large = Find<PreviewImage>("ImageVelky");
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        // CellAt takes designed coordinates, whatever the screen's ratio. Cell 19 is column 2, row
        // 3, so its centre is (40, 56).
        const QPointF centre((cell / 8) * 16 + 8, (cell % 8) * 16 + 8);
        EXPECT_EQ(large->CellAt(centre), cell);
    }
    EXPECT_EQ(large->CellAt(QPointF(80, 0)), std::nullopt);
    // Half a pixel above the edge must miss: cutting -0.5 to a whole number would give 0 and
    // wrongly name the first row.
    EXPECT_EQ(large->CellAt(QPointF(0, -0.5)), std::nullopt);
}

}  // namespace
}  // namespace pemra::test
