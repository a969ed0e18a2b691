#include "modal_boxes.h"
#include "test_patterns.h"
#include "window_driver.h"
#include "worked_example.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>

namespace pemra::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }
    static QString FocusName() { return Focus() ? Focus()->objectName() : QString(); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), key, modifiers);
    }

    // The cell of the check box in focus, or -1.
    int FocusedCell() const
    {
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            if (CellBox(cell) == Focus())
                return cell;
        return -1;
    }

    // Moves the focus to the cell with the arrow keys alone.
    void WalkTo(int cell)
    {
        for (int guard = 0; guard < 20 && FocusedCell() != cell; ++guard) {
            const int at = FocusedCell();
            ASSERT_GE(at, 0) << FocusName().toStdString();
            if (at / 8 != cell / 8)
                Key(at / 8 < cell / 8 ? Qt::Key_Right : Qt::Key_Left);
            else
                Key(at % 8 < cell % 8 ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(FocusedCell(), cell);
    }
};

TEST_F(KeyboardTest, DrawNameAndGenerateWithTheKeyboardAlone)
{
    ModalBoxes boxes;
    ASSERT_EQ(FocusName(), "CheckBox1") << "the focus starts on the grid";
    const GlyphPattern letter = LetterA();
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        if (!letter.Cell(cell))
            continue;
        WalkTo(cell);
        Key(Qt::Key_Space);
    }
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_EQ(CellBox(cell)->isChecked(), letter.Cell(cell)) << cell;
    EXPECT_EQ(LargePreview(), [&] {
        PreviewPicture expected(QSize(80, 128));
        PaintLargePreview(expected, letter);
        return expected.Image();
    }());

    // Back through the end of the focus order to the name field.
    WalkTo(0);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusName(), "Edit_znak");
    QTest::keyClicks(Focus(), "A");
    Key(Qt::Key_Return);

    EXPECT_EQ(ViewLines("MemoKod"), ToQStringList(kLetterACodeLines));
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{QString::fromStdString(kLetterAOffsetLine)});
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join("; ").toStdString();

    // Enter in the name field again: the same name right after is refused, as a click on Generuj is.
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(ViewLines("MemoOffset").size(), 1);
}

TEST_F(KeyboardTest, EnterOrReturnPressesTheFocusedButton)
{
    ModalBoxes boxes;
    TypeInto("Edit_znak", "B");
    CellBox(3)->setChecked(true);
    struct Press {
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int glyphs;   // in the offset listing afterwards
        bool cellOn;  // cell 3 afterwards
    };
    const Press presses[] = {
        {"Button_generuj", Qt::Key_Return, Qt::NoModifier, 1, true},
        {"Button_zmaz", Qt::Key_Enter, Qt::KeypadModifier, 0, true},
        {"Button_generuj", Qt::Key_Enter, Qt::KeypadModifier, 1, true},
        {"Button_vycisti", Qt::Key_Return, Qt::NoModifier, 1, false},
    };
    for (const Press& press : presses) {
        Find<QPushButton>(press.button)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(FocusName(), press.button);
        Key(press.key, press.modifiers);
        EXPECT_EQ(ViewLines("MemoOffset").size(), press.glyphs) << press.button;
        EXPECT_EQ(CellBox(3)->isChecked(), press.cellOn) << press.button;
    }
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts().join("; ").toStdString();

    // Space still presses it too.
    Find<QPushButton>("Button_zmaz")->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
}

TEST_F(KeyboardTest, ArrowsMoveThroughTheGridAndStopAtItsEdges)
{
    struct Move {
        int from;
        Qt::Key key;
        int to;
    };
    const Move moves[] = {
        {0, Qt::Key_Down, 1},    {1, Qt::Key_Up, 0},      {0, Qt::Key_Right, 8},  {8, Qt::Key_Left, 0},
        {0, Qt::Key_Up, 0},      {0, Qt::Key_Left, 0},    {7, Qt::Key_Down, 7},   {7, Qt::Key_Right, 15},
        {39, Qt::Key_Down, 39},  {39, Qt::Key_Right, 39}, {32, Qt::Key_Up, 32},   {32, Qt::Key_Left, 24},
        {20, Qt::Key_Up, 19},    {20, Qt::Key_Down, 21},  {20, Qt::Key_Left, 12}, {20, Qt::Key_Right, 28},
    };
    for (const Move& move : moves) {
        CellBox(move.from)->setFocus(Qt::TabFocusReason);
        Key(move.key);
        EXPECT_EQ(FocusedCell(), move.to) << move.from << " key " << move.key;
    }
    // Moving toggles nothing; Space toggles the box in focus, and again.
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_FALSE(CellBox(cell)->isChecked()) << cell;
    Key(Qt::Key_Space);
    EXPECT_TRUE(CellBox(28)->isChecked());
    EXPECT_TRUE(window->State().Pattern().Cell(28));
    Key(Qt::Key_Space);
    EXPECT_FALSE(window->State().Pattern().Cell(28));
}

TEST_F(KeyboardTest, TheFocusStartsOnTheFirstBoxAndIsShownThere)
{
    ASSERT_EQ(FocusName(), "CheckBox1");
    // The style Qt chose, under the editor's own proxy (which only looks icons up later).
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), "fusion");
    // The box in focus looks different from its unfocused neighbour in the same state: the
    // focus frame is drawn although no key has been pressed yet.
    const QImage focused = CellBox(0)->grab().toImage();
    const QImage unfocused = CellBox(1)->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // Once the focus has moved on, the first box looks like the others.
    Key(Qt::Key_Down);
    EXPECT_EQ(CellBox(0)->grab().toImage(), CellBox(2)->grab().toImage());
}

}  // namespace
}  // namespace pemra::test
