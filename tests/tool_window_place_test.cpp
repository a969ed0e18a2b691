/*
 * Checks where a tool window goes around a centred main window, from a table of screen sizes. The
 * exact place is compared first, then two rules that hold for any place found: it lies within the
 * screen, and it leaves the code listing uncovered.
 */
#include "tool_window_place.h"

#include <gtest/gtest.h>

#include <optional>

namespace pemra {
namespace {

// The main window's frame, 761 x 420, centred on the screen's free area.
QRect CentredFrame(const QRect& room)
{
    const QSize size(761, 420);
    return QRect(room.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

// The code listing's right edge lies 497 pixels right of the frame's left edge.
constexpr int kCodeListingRight = 497;

TEST(ToolWindowPlaceTest, BesideTheWindowOrOverTheOffsetsButNeverOverTheCodeListing)
{
    const QSize wanted(576, 360);
    const QSize least(300, 200);
    struct Case {
        const char* what;
        QRect room;
        std::optional<QRect> expected;
    };
    // On the tall screen the frame starts at (579, 489), so below it is 489 + 420 = 909; the right
    // side would fit too, but below comes first. On the third screen only 1280 - 1020 = 260 pixels
    // remain at the right, under the least width of 300, so the place starts at 259 + 497 = 756
    // and keeps 524.
    const Case cases[] = {
        {"below, on a tall screen", QRect(0, 0, 1920, 1400), QRect(579, 909, 576, 360)},
        {"to the right, on a wide screen", QRect(0, 0, 1920, 1040), QRect(1340, 309, 576, 360)},
        {"over the offsets, narrowed to the screen's edge", QRect(0, 0, 1280, 994), QRect(756, 286, 524, 360)},
        {"nowhere it would fit", QRect(0, 0, 800, 570), std::nullopt},
    };
    for (const Case& c : cases) {
        const QRect frame = CentredFrame(c.room);
        const std::optional<QRect> place = ToolWindowPlace(frame, wanted, least, frame.left() + kCodeListingRight, c.room);
        EXPECT_EQ(place, c.expected) << c.what;
        if (place) {
            EXPECT_TRUE(c.room.contains(*place)) << c.what;
            EXPECT_TRUE(place->left() >= frame.left() + kCodeListingRight || !place->intersects(frame)) << c.what;
        }
    }
}

}  // namespace
}  // namespace pemra
