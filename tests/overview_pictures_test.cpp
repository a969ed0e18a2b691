// The overview keeps each cell and its scroll bars as pictures. A kept picture must always be
// what drawing anew gives: after the glyph under a cell changed, after its state or the palette
// changed, after the bar moved.
#include "glyph_blocks.h"
#include "glyph_cell_delegate.h"
#include "glyph_list_model.h"
#include "kept_scroll_bar_style.h"
#include "line_list.h"
#include "listing_generator.h"
#include "overview_list.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pemra::test {
namespace {

// Sets every fourth cell from firstCell on, so starts 0 and 1 (cells 0, 4, 8 and cells 1, 5, 9)
// share no cell and give different pictures.
GlyphPattern PatternWith(int firstCell)
{
    GlyphPattern pattern;
    for (int cell = firstCell; cell < GlyphPattern::kCells; cell += 4)
        pattern.SetCell(cell, true);
    return pattern;
}

// The code lines of the named glyphs, offsets from 0.
std::vector<Text> CodeLines(const std::vector<std::pair<std::string, GlyphPattern>>& glyphs)
{
    std::vector<Text> lines;
    std::int32_t offset = 0;
    for (const auto& [name, pattern] : glyphs) {
        // The offset runs on from glyph to glyph, so the order of the pairs decides it: swapping
        // two glyphs alters their listing lines although names and patterns stay.
        GeneratedGlyph generated = GenerateListingLines(pattern, name, offset);
        for (Text& line : generated.codeLines)
            lines.push_back(std::move(line));
        offset = generated.nextOffset;
    }
    return lines;
}

// A listing with the reader and the model over it. Each member is handed the one above it, so the
// declaration order must stay. The lines are assigned in the constructor's body, when reader and
// model already exist, just as the tests later assign to a listing that is already being read.
struct Overview {
    explicit Overview(std::vector<Text> lines)
    {
        listing.Assign(std::move(lines), true);
    }
    LineList listing;
    GlyphReader reader{listing};
    GlyphListModel model{reader, nullptr};
};

QStyleOptionViewItem CellOption(const GlyphCellDelegate& delegate, QStyle::State state,
                                const QPalette& palette = QApplication::palette())
{
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.palette = palette;
    option.rect = QRect(QPoint(0, 0), delegate.CellSize(option.font));
    option.state = state;
    return option;
}

QImage Painted(const GlyphCellDelegate& delegate, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. White makes whatever the delegate leaves unpainted
    // equal in two pictures, so comparing them compares only the painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The row as a delegate that has kept nothing paints it.
QImage PaintedAfresh(GlyphListModel& model, int row, QStyle::State state, const QPalette& palette = QApplication::palette())
{
    const GlyphCellDelegate fresh(model, nullptr);
    return Painted(fresh, CellOption(fresh, state, palette), model.index(row));
}

constexpr QStyle::State kPlain = QStyle::State_Enabled | QStyle::State_Active;
constexpr QStyle::State kSelected = kPlain | QStyle::State_Selected;

TEST(GlyphCellPicturesTest, AKeptCellIsDrawnAsTheGlyphAndStateStandNow)
{
    const GlyphPattern a = PatternWith(0);
    const GlyphPattern b = PatternWith(1);
    Overview overview(CodeLines({{"A", a}, {"B", b}}));
    const GlyphCellDelegate kept(overview.model, nullptr);

    const QImage a0 = PaintedAfresh(overview.model, 0, kPlain);
    const QImage b5 = PaintedAfresh(overview.model, 1, kPlain);
    const QImage a0Selected = PaintedAfresh(overview.model, 0, kSelected);
    const QImage a0Inactive = PaintedAfresh(overview.model, 0, kSelected & ~QStyle::State_Active);
    ASSERT_NE(a0, b5);
    ASSERT_NE(a0, a0Selected);

    // Each twice: once drawn, once as kept.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Painted(kept, CellOption(kept, kPlain), overview.model.index(0)), a0) << round;
        EXPECT_EQ(Painted(kept, CellOption(kept, kPlain), overview.model.index(1)), b5) << round;
        EXPECT_EQ(Painted(kept, CellOption(kept, kSelected), overview.model.index(0)), a0Selected) << round;
        EXPECT_EQ(Painted(kept, CellOption(kept, kSelected & ~QStyle::State_Active), overview.model.index(0)),
                  a0Inactive)
            << round;
    }

    // The same glyph at another offset, another name for the same bytes, other bytes under
    // the same name: each a cell of its own.
    const std::vector<std::vector<std::pair<std::string, GlyphPattern>>> changes = {
        {{"B", b}, {"A", a}},
        {{"C", a}, {"B", b}},
        {{"A", b}, {"B", b}},
    };
    for (const auto& glyphs : changes) {
        // The test calls nothing on the delegate to drop its pictures: rows 0 and 1 keep their
        // indexes while the glyphs under them change.
        overview.listing.Assign(CodeLines(glyphs), true);
        for (int row = 0; row < 2; ++row) {
            const QImage afresh = PaintedAfresh(overview.model, row, kPlain);
            EXPECT_EQ(Painted(kept, CellOption(kept, kPlain), overview.model.index(row)), afresh)
                << glyphs[0].first << glyphs[1].first << " row " << row;
        }
    }
    // After the last change row 0 is again named A at offset 0 but has the cells of b. If this
    // equalled a0, serving the first picture again would go unnoticed.
    EXPECT_NE(PaintedAfresh(overview.model, 0, kPlain), a0);
}

TEST(GlyphCellPicturesTest, ACellIsDrawnAnewInAnotherPaletteOrScale)
{
    Overview overview(CodeLines({{"A", PatternWith(0)}}));
    GlyphCellDelegate kept(overview.model, nullptr);
    const QImage before = Painted(kept, CellOption(kept, kSelected), overview.model.index(0));

    QPalette other = QApplication::palette();
    other.setColor(QPalette::Highlight, QColor(0x10, 0x80, 0x10));
    other.setColor(QPalette::HighlightedText, QColor(0xF0, 0xF0, 0x00));
    const QImage afresh = PaintedAfresh(overview.model, 0, kSelected, other);
    ASSERT_NE(afresh, before);
    EXPECT_EQ(Painted(kept, CellOption(kept, kSelected, other), overview.model.index(0)), afresh);

    kept.SetScale(5);
    GlyphCellDelegate freshAtFive(overview.model, nullptr);
    freshAtFive.SetScale(5);
    // One option, sized by the fresh delegate at scale 5, serves both paints, so the images have
    // the same size and differ only if the kept delegate still draws as at its earlier scale.
    const QStyleOptionViewItem atFive = CellOption(freshAtFive, kSelected, other);
    EXPECT_EQ(Painted(kept, atFive, overview.model.index(0)), Painted(freshAtFive, atFive, overview.model.index(0)));
}

// The largest difference of one colour channel between two pictures of the same size.
int LargestDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            // Alpha is left out. The pixels (10, 20, 30) and (12, 20, 25) differ by 2, 0 and 5,
            // which gives 5.
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return largest;
}

QImage Rendered(QScrollBar& bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

TEST(KeptScrollBarStyleTest, ABarIsTheBarTheStyleDrawsAtEveryPositionAndState)
{
    // setStyle does not take ownership, so both styles are declared before the bars and outlive
    // them.
    KeptScrollBarStyle kept;
    // A second instance of the style the kept one is built on, so that the bars differ only in the
    // keeping. QStyleFactory::create returns null for an unknown name, hence the check.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(kept.baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    QScrollBar keptBar(Qt::Vertical);
    QScrollBar plainBar(Qt::Vertical);
    keptBar.setStyle(&kept);
    plainBar.setStyle(plain.get());
    for (QScrollBar* bar : {&keptBar, &plainBar}) {
        bar->resize(16, 300);  // taller than a strip of the copy
        // A page of 100 in a range of 1000 makes the slider about 100/1100 of its groove, unless
        // the style's least length is greater, which leaves it a long way to move.
        bar->setRange(0, 1000);
        bar->setPageStep(100);
    }
    const auto expectSame = [&](const char* what) {
        const QImage drawn = Rendered(plainBar);
        // A difference of 2 out of 255 in a channel still passes, which leaves room for rounding
        // when pictures are blended. A slider in another place gives far more, as the check for
        // over 40 below shows.
        EXPECT_LE(LargestDifference(Rendered(keptBar), drawn), 2) << what;
    };
    const QImage atTop = Rendered(plainBar);
    // The way back visits 500 and 0 again, positions already drawn, so a return to an earlier
    // picture is tested as well as a new one.
    for (int value : {0, 500, 1000, 500, 0}) {
        keptBar.setValue(value);
        plainBar.setValue(value);
        expectSame("moved");
    }
    keptBar.setValue(700);
    plainBar.setValue(700);
    EXPECT_GT(LargestDifference(Rendered(keptBar), atTop), 40) << "the slider moved on the picture";
    for (bool enabled : {false, true}) {
        keptBar.setEnabled(enabled);
        plainBar.setEnabled(enabled);
        expectSame(enabled ? "enabled" : "disabled");
    }
    keptBar.resize(16, 140);
    plainBar.resize(16, 140);
    expectSame("shorter");
}

// Paints each row as its number, the selected ones highlighted; remembers what it painted.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {40, 30}; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.push_back(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::vector<int> painted;
};

TEST(OverviewActivationTest, AWindowActivatedOrNotRepaintsOnlyTheCellsItChanges)
{
    QStringList rows;
    for (int row = 0; row < 300; ++row)
        rows << QString::number(row);
    QStringListModel model(rows);
    // Model and delegate are declared before the window: the list only refers to them, so it has
    // to go first.
    CountingDelegate delegate;
    // The overview's window with the focus in another of its fields, as when a name is typed
    // into its text preview.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* list = new OverviewList(&window);
    layout->addWidget(field);
    layout->addWidget(list);
    list->setGridSize({40, 30});
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setModel(&model);
    list->setItemDelegate(&delegate);
    window.resize(300, 240);
    QWidget other;
    other.resize(100, 100);
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list->setCurrentIndex(model.index(4));
    // setCurrentIndex also selects row 4 and clears any other selection, so row 7 has to be added
    // after it, with Select, which keeps 4.
    list->selectionModel()->select(model.index(7), QItemSelectionModel::Select);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Reads the pixels from the screen, not from a new rendering of the widgets, so a region that
    // missed its repaint shows its old content.
    const auto shown = [&] { return screen->grabWindow(window.winId()).toImage(); };

    // With the focus in the other field, then in the list itself.
    for (QWidget* focused : {static_cast<QWidget*>(field), static_cast<QWidget*>(list)}) {
        // Each round starts with the window active, so activating the other window and then this
        // one are two real changes.
        QApplication::setActiveWindow(&window);
        focused->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(window.isActiveWindow());
        ASSERT_TRUE(focused->hasFocus());
        for (QWidget* activated : {&other, static_cast<QWidget*>(&window)}) {
            delegate.painted.clear();
            QApplication::setActiveWindow(activated);
            QApplication::processEvents();
            ASSERT_EQ(window.isActiveWindow(), activated == &window);
            // Copied before the repaint below adds more rows. Sorting brings repeated rows
            // together for unique and gives binary_search the order it needs.
            std::vector<int> painted = delegate.painted;
            std::sort(painted.begin(), painted.end());
            painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
            // The current and the selected cell, and what lies between them in one rectangle;
            // not the screen full of cells.
            EXPECT_TRUE(std::binary_search(painted.begin(), painted.end(), 4)) << focused->metaObject()->className();
            EXPECT_TRUE(std::binary_search(painted.begin(), painted.end(), 7)) << focused->metaObject()->className();
            // The window's 300 by 240 pixels have room for at most 60 cells of 40 by 30, so a
            // limit of 10 tells a partial repaint from a full one.
            EXPECT_LE(painted.size(), 10u) << painted.size() << " cells, " << focused->metaObject()->className();
            // What is on the screen is what painting the whole window again gives.
            const QImage partly = shown();
            // The picture has to be taken before this full repaint: a cell wrongly left alone
            // would change now, and the two pictures would differ.
            window.repaint();
            QApplication::processEvents();
            EXPECT_EQ(shown(), partly) << focused->metaObject()->className();
        }
    }

    // Colours of their own for an inactive window: every cell again.
    QPalette colours = list->palette();
    colours.setColor(QPalette::Inactive, QPalette::Base, QColor(0xF0, 0xF0, 0xE0));
    list->setPalette(colours);
    // The new palette causes a repaint of its own. Processing and clearing it first leaves only
    // what the deactivation paints; the window is still active, as the loop ended by activating
    // it.
    QApplication::processEvents();
    delegate.painted.clear();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    EXPECT_GT(delegate.painted.size(), 20u);
}

}  // namespace
}  // namespace pemra::test
