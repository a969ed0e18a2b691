/*
 * Drives the main window with simulated mouse and key events on the large preview and compares the
 * drawing, the undo history and the context menu with what each gesture should leave behind. A
 * press starts a stroke, moves extend it and a release ends it as one undo step; a right click
 * that changes no dot opens the transform menu instead. The fixture turns dots into pixels, and
 * the expected patterns are built from the same column and row numbers.
 */
#include "glyph_previews.h"
#include "glyph_transforms.h"
#include "modal_boxes.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

#include <optional>
#include <string>
#include <vector>

namespace pemra::test {
namespace {

// The middle of the dot in the given column and row of the large preview.
QPoint DotCentre(int column, int row)
{
    // A dot is 16 pixels square, so the five columns and eight rows fill 80 by 128. Dot (4, 7) has
    // its middle at (72, 120).
    return {column * 16 + 8, row * 16 + 8};
}

int Dot(int column, int row)
{
    // Cells are numbered down each column in turn: (1, 0) is 8 and the last, (4, 7), is 39.
    return column * 8 + row;
}

class DrawingTest : public WindowTest {
protected:
    PreviewImage* Preview() const { return Find<PreviewImage>("ImageVelky"); }

    void Press(QPoint point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(Preview(), button, modifiers, point);
    }
    // A move with the button held, as the pointer reports it: one event per call however far.
    void MoveTo(QPoint point) { QTest::mouseMove(Preview(), point); }
    void Release(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Preview(), button, {}, point);
    }

    // Presses on the first point, moves to each of the others and releases on the last, which has
    // then already been reached by a move. The list must not be empty, and a single point makes a
    // plain click.
    void Stroke(const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(points.front(), button);
        for (std::size_t i = 1; i < points.size(); ++i)
            MoveTo(points[i]);
        Release(points.back(), button);
    }
};

TEST(DotAtTest, EveryPointMapsToTheDotPaintedThere)
{
    // 83 by 130 and 77 by 125 don't divide evenly by 5 and 8, so dots differ in size there and a
    // rounding difference between painting and hit testing would show.
    for (const QSize size : {QSize(80, 128), QSize(20, 32), QSize(83, 130), QSize(77, 125)}) {
        for (int dot = 0; dot < GlyphPattern::kCells; ++dot) {
            PreviewPicture picture(size);
            PaintSmallPreview(picture, PatternOf({dot}));  // solid dots, no outline
            int wrong = 0;
            // Starts one pixel before the picture and ends one after it, so points just outside
            // must not map to the dot either.
            for (int y = -1; y <= size.height(); ++y) {
                for (int x = -1; x <= size.width(); ++x) {
                    const bool inside = x >= 0 && y >= 0 && x < size.width() && y < size.height();
                    const bool painted = inside && picture.Image().pixelColor(x, y) == QColor(0, 0, 0);
                    // Counts a pixel that is painted but maps elsewhere, and one that maps here
                    // but isn't painted. Adding them up gives one failure for a dot, not one for
                    // each pixel.
                    wrong += painted != (DotAt(size, QPoint(x, y)) == std::optional<int>(dot));
                }
            }
            EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height() << " dot " << dot;
        }
    }
}

TEST_F(DrawingTest, TheLargePreviewShowsItCanBeDrawnOn)
{
    EXPECT_EQ(Preview()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(DrawingTest, DraggingAcrossARowPaintsExactlyThoseDotsAsOneStep)
{
    // The point (40, 41) is off the middle but still in dot (2, 2), since 40 / 16 and 41 / 16 both
    // give 2.
    Stroke({DotCentre(0, 2), DotCentre(1, 2), QPoint(40, 41), DotCentre(3, 2), DotCentre(4, 2)});
    const GlyphPattern row = PatternOf({Dot(0, 2), Dot(1, 2), Dot(2, 2), Dot(3, 2), Dot(4, 2)});
    ExpectDrawing(row, "after the stroke");
    ASSERT_EQ(window->History().count(), 1);
    EXPECT_EQ(window->History().undoText(), "Kreslenie");

    Trigger(QString::fromUtf8("Späť"));
    ExpectDrawing(GlyphPattern{}, "after undo");
    Trigger("Znova");
    ExpectDrawing(row, "after redo");
}

TEST_F(DrawingTest, DraggingAlongTheDiagonalPaintsOnlyTheDiagonal)
{
    // The last move runs from (40, 40) to (72, 72) through the corners where dots meet. It must
    // light (3, 3) on the way but neither of the neighbours that touch those corners.
    Stroke({DotCentre(0, 0), QPoint(20, 20), DotCentre(2, 2), DotCentre(4, 4)});
    ExpectDrawing(PatternOf({Dot(0, 0), Dot(1, 1), Dot(2, 2), Dot(3, 3), Dot(4, 4)}), "after the diagonal");
}

TEST_F(DrawingTest, AFastJumpSkipsNoDot)
{
    // Each a single move from the first dot to the last.
    Stroke({DotCentre(0, 5), DotCentre(4, 5)});
    // Starts on a dark dot and so paints on; it crosses (2, 5), already lit by the first stroke,
    // and must leave it lit.
    Stroke({DotCentre(2, 0), DotCentre(2, 7)});
    GlyphPattern expected = PatternOf({Dot(0, 5), Dot(1, 5), Dot(3, 5), Dot(4, 5)});
    for (int row = 0; row < 8; ++row)
        expected.SetCell(Dot(2, row), true);
    ExpectDrawing(expected, "after two jumps");
}

TEST_F(DrawingTest, TheStrokeTakesTheOppositeOfTheFirstDotAndTheRightButtonPaintsOff)
{
    // The strokes build on one another. The first clears column 1, which is what makes (1, 3) dark
    // and lets the second paint on. Columns 2 and 3 are lit already, so the second stroke changes
    // only (1, 3).
    DrawPattern(AllCellsOn());
    Stroke({DotCentre(1, 0), DotCentre(1, 7)});  // starts on a lit dot: paints off
    Stroke({DotCentre(1, 3), DotCentre(3, 3)});  // starts on a dark dot: paints on
    Stroke({DotCentre(4, 0), DotCentre(4, 2)}, Qt::RightButton);
    GlyphPattern expected = AllCellsOn();
    for (int row = 0; row < 8; ++row)
        expected.SetCell(Dot(1, row), row == 3);
    for (int row = 0; row < 3; ++row)
        expected.SetCell(Dot(4, row), false);
    ExpectDrawing(expected, "after three strokes");
    EXPECT_EQ(window->History().undoText(), "Kreslenie");
}

TEST_F(DrawingTest, ADragThatLeavesThePreviewPaintsOnlyInsideAndEndsOnReleaseOutside)
{
    // The way out and the way back are followed outside the preview as well. Joining the last dot
    // inside directly to the point of return would light (4, 2) to (4, 6), which the expected
    // pattern leaves dark.
    Press(DotCentre(3, 1));
    MoveTo(QPoint(200, 24));   // out through dot (4, 1)
    MoveTo(QPoint(200, 120));  // down outside the preview
    MoveTo(QPoint(72, 120));   // back in onto dot (4, 7)
    MoveTo(QPoint(72, 300));   // out again below
    Release(QPoint(72, 300));
    const GlyphPattern painted = PatternOf({Dot(3, 1), Dot(4, 1), Dot(4, 7)});
    ExpectDrawing(painted, "after the stroke");
    EXPECT_EQ(window->History().count(), 1);

    QTest::mouseMove(Preview(), DotCentre(0, 0));  // no button held: nothing is painted
    ExpectDrawing(painted, "after moving without a button");
}

TEST_F(DrawingTest, OtherStepsDuringAStrokeEndItFirst)
{
    ModalBoxes boxes;
    Press(DotCentre(0, 0));
    MoveTo(DotCentre(0, 1));
    // Comes while the button is still down. The stroke has to become a step of its own before
    // Generuj adds the second, or one undo would take back both.
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    MoveTo(DotCentre(0, 2));  // the stroke is over
    Release(DotCentre(0, 2));
    ExpectDrawing(PatternOf({0, 1}), "after Generuj in the middle");
    EXPECT_EQ(window->History().count(), 2);
    Trigger(QString::fromUtf8("Späť"));
    Trigger(QString::fromUtf8("Späť"));
    ExpectDrawing(GlyphPattern{}, "after undoing both");
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
}

TEST_F(DrawingTest, ARightClickThatPaintsNothingOpensTheTransformMenu)
{
    // The dot is dark and the right button only paints off, so there is nothing to change and the
    // click is free to open the menu.
    Press(DotCentre(2, 2), Qt::RightButton);
    Release(DotCentre(2, 2), Qt::RightButton);
    auto* menu = window->findChild<QMenu*>("PreviewMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    // The ampersand marks the access key and isn't part of the visible text. The empty string in
    // the expected list is the separator.
    for (QAction* action : menu->actions())
        texts << action->text().remove('&');
    EXPECT_EQ(texts, (QStringList{"Invertuj body", QString::fromUtf8("Posuň hore"), QString::fromUtf8("Posuň dole"),
                                  QString::fromUtf8("Posuň vľavo"), QString::fromUtf8("Posuň vpravo"),
                                  QString::fromUtf8("Prevráť zľava doprava"), QString::fromUtf8("Prevráť zhora nadol"),
                                  "", QString::fromUtf8("Vyčisti pole")}));
    menu->actions().front()->trigger();
    menu->close();
    ExpectDrawing(AllCellsOn(), "after inverting from the menu");
    EXPECT_EQ(window->History().count(), 1) << "the right click itself changed nothing";

    // A right click that turns a dot off paints; with Shift it opens the menu instead.
    Press(DotCentre(2, 2), Qt::RightButton, Qt::ShiftModifier);
    Release(DotCentre(2, 2), Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    ExpectDrawing(AllCellsOn(), "after a Shift right click");
    Press(DotCentre(2, 2), Qt::RightButton);
    Release(DotCentre(2, 2), Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    GlyphPattern expected = AllCellsOn();
    expected.SetCell(Dot(2, 2), false);
    ExpectDrawing(expected, "after a right click on a lit dot");
}

TEST_F(DrawingTest, AfterTypingTheNameCtrlZTakesBackTheStrokeNotTheTyping)
{
    TypeInto("Edit_znak", "A");
    Stroke({DotCentre(0, 0), DotCentre(0, 3)});
    // The key goes to whatever has the focus. Were that still the name box, its own undo would
    // swallow Ctrl+Z and remove the typed A.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ExpectDrawing(GlyphPattern{}, "after Ctrl+Z");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "A");
}

TEST_F(DrawingTest, TheMenuKeyOpensTheTransformMenuOnThePreview)
{
    Press(DotCentre(0, 0));
    Release(DotCentre(0, 0));
    ASSERT_EQ(QApplication::focusWidget(), Preview()) << "drawing takes the keyboard";
    // What the window system sends for a right press: the painter has handled the button.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, DotCentre(1, 1), Preview()->mapToGlobal(DotCentre(1, 1)));
    QApplication::sendEvent(Preview(), &mouse);
    // Finding no menu object also shows that none is made until one is first opened.
    EXPECT_EQ(window->findChild<QMenu*>("PreviewMenu"), nullptr);
    // ... and for the menu key.
    const QPoint centre = Preview()->rect().center();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, centre, Preview()->mapToGlobal(centre));
    QApplication::sendEvent(Preview(), &key);
    auto* menu = window->findChild<QMenu*>("PreviewMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

struct TransformCommand {
    const char* text;
    GridTransform transform;
    const char* keys;
};

TEST_F(DrawingTest, TheBoxesFollowEachTransformAndEachIsOneStep)
{
    const TransformCommand commands[] = {
        {"Invertuj body", GridTransform::Invert, "Ctrl+I"},
        {"Posuň hore", GridTransform::ShiftUp, "Alt+Up"},
        {"Posuň dole", GridTransform::ShiftDown, "Alt+Down"},
        {"Posuň vľavo", GridTransform::ShiftLeft, "Alt+Left"},
        {"Posuň vpravo", GridTransform::ShiftRight, "Alt+Right"},
        {"Prevráť zľava doprava", GridTransform::MirrorLeftRight, "Ctrl+M"},
        {"Prevráť zhora nadol", GridTransform::MirrorTopBottom, "Ctrl+Shift+M"},
    };
    const GlyphPattern start = PatternOf({0, 1, 9, 12, 20, 31, 33, 38});
    DrawPattern(start);

    // Each command works on the result of the one before, so the expected drawing is computed from
    // the state just read. Steps are compared with the count before the key press, because
    // DrawPattern may have added some.
    for (const TransformCommand& command : commands) {
        const QString text = QString::fromUtf8(command.text);
        QAction* action = MenuAction(text);
        ASSERT_NE(action, nullptr) << command.text;
        EXPECT_EQ(action->shortcut(), QKeySequence(command.keys)) << command.text;
        const GlyphPattern before = window->State().Pattern();
        const int steps = window->History().count();

        QTest::keySequence(window.get(), QKeySequence(command.keys));

        const GlyphPattern after = Transformed(before, command.transform);
        ExpectDrawing(after, command.text);
        EXPECT_EQ(window->History().count(), steps + 1) << command.text;
        EXPECT_EQ(window->History().undoText(), text);
    }
    // One undo for each command leads back to the starting pattern, not to an empty grid.
    for (std::size_t i = 0; i < std::size(commands); ++i)
        Trigger(QString::fromUtf8("Späť"));
    ExpectDrawing(start, "after undoing every transform");
}

}  // namespace
}  // namespace pemra::test
