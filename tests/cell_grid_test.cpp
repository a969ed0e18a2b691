// The grid of cell check boxes on its own: it shows a drawing without asking for changes, asks
// for each box the user switches, and leads the focus through the cells.
#include "cell_grid.h"
#include "test_patterns.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pemra::test {
namespace {

class CellGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&grid, &CellGrid::CellSwitched, &area, [this](int cell, bool on) { switched.push_back({cell, on}); });
    }

    GlyphPattern Shown() const
    {
        GlyphPattern pattern;
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            pattern.SetCell(cell, grid.Box(cell)->isChecked());
        return pattern;
    }

    QWidget area;
    CellGrid grid{&area, &area};
    std::vector<std::pair<int, bool>> switched;
};

TEST_F(CellGridTest, ShowingADrawingSetsTheBoxesAndAsksForNoChange)
{
    grid.Show(LetterA());
    EXPECT_EQ(Shown(), LetterA());
    grid.Show(GlyphPattern());
    EXPECT_EQ(Shown(), GlyphPattern());
    EXPECT_TRUE(switched.empty());
}

TEST_F(CellGridTest, EachBoxTheUserSwitchesAsksForItsCell)
{
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QTest::mouseClick(grid.Box(9), Qt::LeftButton);
    grid.Box(39)->setChecked(true);
    grid.Box(9)->setFocus();
    QTest::keyClick(grid.Box(9), Qt::Key_Space);
    EXPECT_EQ(switched, (std::vector<std::pair<int, bool>>{{9, true}, {39, true}, {9, false}}));
}

TEST_F(CellGridTest, TheFocusGoesCellByCellAndTheArrowsMoveThroughTheGrid)
{
    EXPECT_EQ(grid.ChainFocus(), grid.Box(39));
    for (int cell = 0; cell + 1 < GlyphPattern::kCells; ++cell)
        EXPECT_EQ(grid.Box(cell)->nextInFocusChain(), grid.Box(cell + 1)) << cell;

    grid.TakeKeys({}, &area);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QApplication::setActiveWindow(&area);
    grid.Box(0)->setFocus();
    // Column by column, eight cells to a column: Down goes to the next cell, Right eight on.
    const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 9}, {Qt::Key_Up, 8}, {Qt::Key_Left, 0}};
    for (const auto& [key, cell] : moves) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), grid.Box(cell)) << key;
    }
    EXPECT_TRUE(switched.empty()) << "moving switches nothing";
}

}  // namespace
}  // namespace pemra::test
