// The overview's list against Qt's own list view set up the same way: the same cells at every
// width and count, the same moves of the keys, and rows added or removed at the end of 100 000
// without visiting every row.
#include "overview_list.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pemra::test {
namespace {

constexpr QSize kCell(40, 30);

// Every cell the grid's size, as the overview's delegate paints glyphs; counts what it paints.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kCell; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.push_back(index.row());
        states.push_back(option.state);
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::vector<int> painted;
    mutable std::vector<QStyle::State> states;
};

// A model of n rows that counts how often a view asks it for an index.
class CountingModel : public QAbstractListModel {
public:
    explicit CountingModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return QString::number(index.row());
        return {};
    }
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override
    {
        ++indexes;
        return QAbstractListModel::index(row, column, parent);
    }
    void Append()
    {
        beginInsertRows(QModelIndex(), m_rows, m_rows);
        ++m_rows;
        endInsertRows();
    }
    void RemoveLast()
    {
        beginRemoveRows(QModelIndex(), m_rows - 1, m_rows - 1);
        --m_rows;
        endRemoveRows();
    }
    mutable long indexes = 0;

private:
    int m_rows;
};

QStringList Names(int count)
{
    QStringList names;
    for (int row = 0; row < count; ++row)
        names << QString::number(row);
    return names;
}

// The list view set up as the overview sets up its list.
void Configure(QListView& view, QAbstractItemModel& model, QAbstractItemDelegate& delegate, int width)
{
    view.setViewMode(QListView::ListMode);
    view.setFlow(QListView::LeftToRight);
    view.setWrapping(true);
    view.setResizeMode(QListView::Adjust);
    view.setUniformItemSizes(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setGridSize(kCell);
    view.resize(width, 200);
}

void Settle(QListView& view)
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        view.doItemsLayout();
    }
}

struct Pair {
    Pair(int count, int width) : model(Names(count)), overview(nullptr)
    {
        Configure(plain, model, plainDelegate, width);
        Configure(overview, model, overviewDelegate, width);
        plain.show();
        overview.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&plain));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&overview));
        Settle(plain);
        Settle(overview);
    }
    QStringListModel model;
    CellDelegate plainDelegate;
    CellDelegate overviewDelegate;
    QListView plain;
    OverviewList overview;
};

void ExpectSameGeometry(Pair& pair, const std::string& where)
{
    ASSERT_TRUE(pair.overview.CellsFixed());
    for (QScrollBar* (QAbstractScrollArea::*bar)() const :
         {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
        EXPECT_EQ((pair.overview.*bar)()->maximum(), (pair.plain.*bar)()->maximum()) << where;
        EXPECT_EQ((pair.overview.*bar)()->pageStep(), (pair.plain.*bar)()->pageStep()) << where;
        EXPECT_EQ((pair.overview.*bar)()->singleStep(), (pair.plain.*bar)()->singleStep()) << where;
        EXPECT_EQ((pair.overview.*bar)()->isVisible(), (pair.plain.*bar)()->isVisible()) << where;
    }
    const int count = pair.model.rowCount();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = pair.model.index(row);
        const QRect rect = pair.plain.visualRect(index);
        ASSERT_EQ(pair.overview.visualRect(index), rect) << where << ", row " << row;
        for (const QPoint& point : {rect.topLeft(), rect.center(), rect.bottomRight()})
            EXPECT_EQ(pair.overview.indexAt(point), pair.plain.indexAt(point)) << where << ", row " << row;
    }
    // Past the cells: after the last, right of the last column, below the last row, outside.
    const QRect last = count > 0 ? pair.plain.visualRect(pair.model.index(count - 1)) : QRect(0, 0, 1, 1);
    for (const QPoint& point : {last.topRight() + QPoint(1, 0), last.bottomLeft() + QPoint(0, 1),
                                QPoint(pair.plain.viewport()->width() - 1, 0), QPoint(-1, 5), QPoint(5, -1)})
        EXPECT_EQ(pair.overview.indexAt(point), pair.plain.indexAt(point)) << where;
}

// The same cells as the list view's at widths around multiples of the cell's, for a table of
// counts, scrolled to the top and to the bottom.
TEST(OverviewListTest, CellsStandWhereTheListViewPutsThemForEveryWidthAndCount)
{
    for (int count : {0, 1, 5, 37, 120}) {
        for (int width : {30, 41, 150, 199, 200, 201, 219, 220, 221, 400}) {
            Pair pair(count, width);
            const std::string where = "count " + std::to_string(count) + ", width " + std::to_string(width);
            ExpectSameGeometry(pair, where);
            pair.plain.verticalScrollBar()->setValue(pair.plain.verticalScrollBar()->maximum());
            pair.overview.verticalScrollBar()->setValue(pair.overview.verticalScrollBar()->maximum());
            ExpectSameGeometry(pair, where + ", at the bottom");
        }
    }
}

// The cells follow a new width as the list view's do.
TEST(OverviewListTest, CellsFollowTheWidthAsTheListViewsDo)
{
    Pair pair(50, 400);
    for (int width : {300, 121, 500, 260}) {
        pair.plain.resize(width, 250);
        pair.overview.resize(width, 250);
        Settle(pair.plain);
        Settle(pair.overview);
        ExpectSameGeometry(pair, "resized to " + std::to_string(width));
    }
}

// Arrows, Home, End, Page Up and Page Down go to the same cell as in the list view, from cells
// at the grid's corners, edges, inside and in its short last row.
TEST(OverviewListTest, KeysMoveToTheSameCellAsInTheListView)
{
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,       Qt::Key_Down,
                            Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    for (int width : {150, 221}) {
        Pair pair(47, width);
        for (int start : {0, 1, 4, 5, 12, 23, 40, 42, 45, 46}) {
            for (Qt::Key key : keys) {
                pair.plain.setCurrentIndex(pair.model.index(start));
                pair.overview.setCurrentIndex(pair.model.index(start));
                pair.plain.scrollTo(pair.model.index(start));
                pair.overview.scrollTo(pair.model.index(start));
                QTest::keyClick(&pair.plain, key);
                QTest::keyClick(&pair.overview, key);
                EXPECT_EQ(pair.overview.currentIndex().row(), pair.plain.currentIndex().row())
                    << "width " << width << ", from " << start << ", key " << key;
                EXPECT_EQ(pair.overview.verticalScrollBar()->value(), pair.plain.verticalScrollBar()->value())
                    << "width " << width << ", from " << start << ", key " << key;
                EXPECT_EQ(pair.overview.selectionModel()->selectedIndexes(),
                          pair.plain.selectionModel()->selectedIndexes())
                    << "width " << width << ", from " << start << ", key " << key;
            }
            // Shift with an arrow extends the selection over the cells between, in reading order.
            pair.plain.setCurrentIndex(pair.model.index(start));
            pair.overview.setCurrentIndex(pair.model.index(start));
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}) {
                QTest::keyClick(&pair.plain, key, Qt::ShiftModifier);
                QTest::keyClick(&pair.overview, key, Qt::ShiftModifier);
                QModelIndexList plainSelected = pair.plain.selectionModel()->selectedIndexes();
                QModelIndexList overviewSelected = pair.overview.selectionModel()->selectedIndexes();
                std::sort(plainSelected.begin(), plainSelected.end());
                std::sort(overviewSelected.begin(), overviewSelected.end());
                EXPECT_EQ(overviewSelected, plainSelected) << "width " << width << ", from " << start;
            }
        }
    }
}

// A click and a shift-click select the same cells as in the list view.
TEST(OverviewListTest, ClicksSelectTheSameCellsAsInTheListView)
{
    Pair pair(47, 221);
    const std::pair<int, int> clicks[] = {{3, 17}, {17, 3}, {6, 7}, {44, 2}, {0, 46}};
    for (auto [first, second] : clicks) {
        for (QListView* view : {static_cast<QListView*>(&pair.plain), static_cast<QListView*>(&pair.overview)}) {
            view->scrollToTop();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pair.model.index(first)).center());
            view->scrollTo(pair.model.index(second));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              view->visualRect(pair.model.index(second)).center());
        }
        QModelIndexList plainSelected = pair.plain.selectionModel()->selectedIndexes();
        QModelIndexList overviewSelected = pair.overview.selectionModel()->selectedIndexes();
        std::sort(plainSelected.begin(), plainSelected.end());
        std::sort(overviewSelected.begin(), overviewSelected.end());
        EXPECT_EQ(overviewSelected.size(), std::abs(second - first) + 1);
        EXPECT_EQ(overviewSelected, plainSelected) << first << " then " << second;
        EXPECT_EQ(pair.overview.currentIndex(), pair.plain.currentIndex());
    }
}

// The cells are painted with the state the list view gives them: selected, current with the
// focus, enabled.
TEST(OverviewListTest, CellsArePaintedWithTheListViewsStates)
{
    Pair pair(20, 221);
    // Each in turn the active window with the focus (two cannot be at once).
    const auto paintedStates = [&](QListView& view, CellDelegate& delegate) {
        view.activateWindow();
        view.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.selectionModel()->select(QItemSelection(pair.model.index(2), pair.model.index(4)),
                                      QItemSelectionModel::ClearAndSelect);
        view.selectionModel()->setCurrentIndex(pair.model.index(3), QItemSelectionModel::NoUpdate);
        delegate.painted.clear();
        delegate.states.clear();
        view.viewport()->repaint();
        std::map<int, QStyle::State> states;
        for (std::size_t at = 0; at < delegate.painted.size(); ++at)
            states[delegate.painted[at]] = delegate.states[at];
        return states;
    };
    const std::map<int, QStyle::State> plainStates = paintedStates(pair.plain, pair.plainDelegate);
    const std::map<int, QStyle::State> overviewStates = paintedStates(pair.overview, pair.overviewDelegate);
    ASSERT_EQ(overviewStates.size(), 20U);
    EXPECT_EQ(overviewStates, plainStates);
    EXPECT_TRUE(overviewStates.at(3) & QStyle::State_Selected);
    EXPECT_TRUE(overviewStates.at(3) & QStyle::State_HasFocus);
    EXPECT_TRUE(overviewStates.at(3) & QStyle::State_Active);
    EXPECT_FALSE(overviewStates.at(5) & QStyle::State_Selected);

    // The cell under the pointer is painted hovered, as in the list view.
    const auto hoveredAfterMove = [&](QListView& view, CellDelegate& delegate) {
        view.setMouseTracking(true);
        view.setAttribute(Qt::WA_Hover);
        view.viewport()->setAttribute(Qt::WA_Hover);
        const QPoint at = view.visualRect(pair.model.index(7)).center();
        QTest::mouseMove(view.viewport(), at - QPoint(3, 0));
        QTest::mouseMove(view.viewport(), at);
        QCoreApplication::processEvents();
        delegate.painted.clear();
        delegate.states.clear();
        view.viewport()->repaint();
        std::vector<int> hovered;
        for (std::size_t paint = 0; paint < delegate.painted.size(); ++paint) {
            if (delegate.states[paint] & QStyle::State_MouseOver)
                hovered.push_back(delegate.painted[paint]);
        }
        return hovered;
    };
    const std::vector<int> plainHovered = hoveredAfterMove(pair.plain, pair.plainDelegate);
    pair.plain.hide();
    EXPECT_EQ(hoveredAfterMove(pair.overview, pair.overviewDelegate), plainHovered);
}

// A style that keeps where the drop indicator was drawn.
class IndicatorStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorItemViewItemDrop)
            drawn.push_back(option->rect);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable std::vector<QRect> drawn;
};

// While a drag is over the list, the drop's place is drawn where the list view draws it: a line
// at a cell's left or right edge, or the cell; and the drop goes where the list view puts it.
TEST(OverviewListTest, TheDropIndicatorAndTheDropAreTheListViewsOwn)
{
    Pair pair(30, 221);
    auto plainStyle = std::make_unique<IndicatorStyle>();
    auto overviewStyle = std::make_unique<IndicatorStyle>();
    for (QListView* view : {static_cast<QListView*>(&pair.plain), static_cast<QListView*>(&pair.overview)}) {
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setAcceptDrops(true);
        view->setDropIndicatorShown(true);
    }
    pair.plain.setStyle(plainStyle.get());
    pair.overview.setStyle(overviewStyle.get());
    const auto indicatorAt = [&](QListView& view, IndicatorStyle& style, int row, int dx) {
        std::unique_ptr<QMimeData> data(pair.model.mimeData({pair.model.index(0)}));
        const QRect cell = view.visualRect(pair.model.index(row));
        const QPoint at(dx < 0 ? cell.left() : dx > 0 ? cell.right() : cell.center().x(), cell.center().y());
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        style.drawn.clear();
        view.viewport()->repaint();
        const std::vector<QRect> drawn = style.drawn;
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.viewport(), &leave);
        return drawn;
    };
    for (int row : {0, 4, 7, 29}) {
        for (int dx : {-1, 0, 1}) {
            const std::vector<QRect> plain = indicatorAt(pair.plain, *plainStyle, row, dx);
            const std::vector<QRect> overview = indicatorAt(pair.overview, *overviewStyle, row, dx);
            ASSERT_EQ(overview.size(), 1U) << "row " << row << ", side " << dx;
            EXPECT_EQ(overview, plain) << "row " << row << ", side " << dx;
        }
    }
    pair.plain.setStyle(nullptr);
    pair.overview.setStyle(nullptr);

    // Dropped at a cell's left edge: a copy of the first row goes in before it.
    std::unique_ptr<QMimeData> data(pair.model.mimeData({pair.model.index(0)}));
    const QRect cell = pair.overview.visualRect(pair.model.index(7));
    const QPoint at(cell.left(), cell.center().y());
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(pair.overview.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(pair.overview.viewport(), &drop);
    ASSERT_EQ(pair.model.rowCount(), 31);
    EXPECT_EQ(pair.model.index(7).data().toString(), QString("0"));
    EXPECT_EQ(pair.model.index(8).data().toString(), QString("7"));
}

// A row added or removed at the end of 100 000 asks the model for a few indexes, not for every
// row's, and repaints only the cells from the changed one on.
TEST(OverviewListTest, ARowAddedOrRemovedAtTheEndVisitsNoOtherRow)
{
    constexpr int kRows = 100'000 - 3;  // the last row of the grid not full
    CountingModel model(kRows);
    CellDelegate delegate;
    OverviewList list(nullptr);
    Configure(list, model, delegate, 221);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    Settle(list);
    list.scrollToBottom();
    QCoreApplication::processEvents();
    const QRect lastBefore = list.visualRect(model.index(kRows - 1));
    ASSERT_TRUE(list.viewport()->rect().contains(lastBefore));

    model.indexes = 0;
    delegate.painted.clear();
    model.Append();
    QCoreApplication::processEvents();
    list.viewport()->repaint(QRect());  // nothing more than was asked for
    QCoreApplication::processEvents();
    const QRect added = list.visualRect(model.index(kRows));
    EXPECT_EQ(added, lastBefore.translated(kCell.width(), 0));
    EXPECT_EQ(list.indexAt(added.center()).row(), kRows);
    EXPECT_LT(model.indexes, 1000) << "adding a row visited every row";
    EXPECT_FALSE(delegate.painted.empty());
    for (int row : delegate.painted)
        EXPECT_GE(row, kRows) << "a cell before the new one was repainted";

    model.indexes = 0;
    model.RemoveLast();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.visualRect(model.index(kRows)).isValid());
    EXPECT_EQ(list.visualRect(model.index(kRows - 1)), lastBefore);
    EXPECT_LT(model.indexes, 1000) << "removing a row visited every row";
}

}  // namespace
}  // namespace pemra::test
