/*
 * Drives the editor window as a user would, by typing into fields, clicking buttons and grid cells
 * and closing the window, then compares the listings, the offset field, the previews and the
 * message boxes with fixed expectations. The usual path is to draw a pattern, type a name and
 * generate, which appends code and an offset line and moves the offset on by five. Tests that
 * expect or rule out a box create a ModalBoxes first, so that its record covers the steps after
 * it. Later steps within a test build on the listings, offset and drawing left by earlier ones.
 */
#include "modal_boxes.h"
#include "test_patterns.h"
#include "window_driver.h"
#include "worked_example.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

namespace pemra::test {
namespace {

// The title of the message boxes; the main window carries a different caption, which is checked on
// its own.
const QString kTitle = "Pemra Radi Editor";
const QString kRepeatedName = QString::fromUtf8("Taký názov znaku už existuje, zmeň názov!!!");
const QString kEmptyName = QString::fromUtf8("Vyplň názov znaku!!!");
const QString kOffsetLimit =
    QString::fromUtf8("Offset dosiahol hornú hranicu bajtu = 255!!! Ulož do suboru a začni od 0 offsetu!!!");

// Built from a vector that the included header defines earlier in this translation unit, so the
// vector is already initialised when this line runs.
const QStringList kLetterACode = ToQStringList(kLetterACodeLines);

// One expected control: the object name to look it up by, its rectangle relative to its parent
// widget, and the text it shows at start, which is empty where there is none.
struct Control {
    const char* name;
    QRect geometry;
    QString text;
};

TEST_F(WindowTest, ControlsStandWhereTheDesignPutsThem)
{
    const Control controls[] = {
        {"Label2", {8, 20, 33, 16}, "Radi:"},
        {"Edit_znak", {48, 16, 57, 21}, ""},
        {"Label1", {112, 20, 31, 13}, "Offset:"},
        {"Edit_offset", {152, 16, 57, 21}, "0"},
        {"Button_vycisti", {136, 48, 73, 25}, QString::fromUtf8("Vyčisti pole")},
        {"Button_generuj", {136, 88, 75, 25}, "Generuj"},
        {"Button_zmaz", {136, 120, 75, 25}, QString::fromUtf8("Zmaž")},
        {"Button_do_suboru", {128, 160, 91, 25}, QString::fromUtf8("Ulož do súboru")},
        {"Button_zo_suboru", {128, 192, 91, 25}, QString::fromUtf8("Načítaj zo súboru")},
        {"ImageVelky", {24, 192, 80, 128}, ""},
        {"ImageMaly", {160, 248, 20, 32}, ""},
        {"MemoKod", {232, 8, 249, 313}, ""},
        {"MemoOffset", {488, 7, 257, 313}, ""},
    };
    for (const Control& control : controls) {
        const QWidget* widget = Find<QWidget>(control.name);
        // Stops the test at a missing control, since the lines below dereference the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        QString text;
        if (auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            text = edit->text();
        else if (auto* view = qobject_cast<const ListingView*>(widget))
            text = view->Listing().Empty() ? QString() : view->ShownLine(0);
        EXPECT_EQ(text, control.text) << control.name;
    }
    for (int cell = 0; cell < 40; ++cell) {
        QCheckBox* box = CellBox(cell);
        // In the window's area, where the other controls stand (the boxes lie in their group).
        const QWidget* area = Find<QWidget>("Label2")->parentWidget();
        // Cells run down the columns, eight to a column: cell 9 is column 1, row 1, so it stands
        // at x = 24 + 16 = 40, y = 48 + 16 = 64. The boxes are 17 wide on a step of 16 and so
        // overlap by one pixel.
        EXPECT_EQ(QRect(box->mapTo(area, QPoint(0, 0)), box->size()),
                  QRect(24 + 16 * (cell / 8), 48 + 16 * (cell % 8), 17, 17)) << cell;
        EXPECT_EQ(box->text(), "") << cell;
        EXPECT_FALSE(box->isChecked()) << cell;
    }
}

TEST_F(WindowTest, TheWindowIsFixedCaptionedAndCentred)
{
    EXPECT_EQ(window->windowTitle(), "Pemra Editor Znakov");
    // The designed area keeps its size, right below the menu bar; the window is as wide as the
    // area and taller by the menu bar and the status line only.
    QWidget* area = window->DesignedArea();
    EXPECT_EQ(area->size(), QSize(745, 328));
    EXPECT_EQ(area->mapTo(window.get(), QPoint(0, 0)), QPoint(0, window->menuBar()->height()));
    const QSize size(745, window->menuBar()->height() + 328 + window->statusBar()->height());
    EXPECT_EQ(window->size(), size);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // The sum of the horizontal and vertical distance; two pixels leave room for the rounding of
    // both centres to whole pixels.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(WindowTest, FontsAndViewSettings)
{
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(Find<QLabel>("Label1")->font().pixelSize(), 11);
    EXPECT_EQ(Find<QLabel>("Label2")->font().pixelSize(), 13);
    // The designed face, or the first of its stand-ins that is installed.
    QString face;
    // Order matters: once a family is found, face is no longer empty and the later ones are passed
    // over. QFontInfo then reports the font really in use, not merely the one asked for.
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}) {
        if (face.isEmpty() && QFontDatabase::families().contains(QLatin1String(family)))
            face = QLatin1String(family);
    }
    ASSERT_FALSE(face.isEmpty());
    for (const char* name : {"Label1", "Label2"})
        EXPECT_EQ(QFontInfo(Find<QLabel>(name)->font()).family(), face) << name;
    auto* code = Find<ListingView>("MemoKod");
    auto* offsets = Find<ListingView>("MemoOffset");
    // Fills both listings first; on empty ones Backspace and Delete would have nothing to remove
    // and the read-only check would prove little.
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    for (ListingView* view : {code, offsets}) {
        EXPECT_EQ(view->font().pixelSize(), 13);
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Read-only: typing, deleting and pasting change nothing.
        const Text before = view->Listing().GetText();
        view->setFocus();
        QTest::keyClicks(view, "xyz");
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(view->Listing().GetText(), before);
    }
    EXPECT_EQ(code->WrapMode(), ListingView::Wrap::Lines);
    EXPECT_EQ(code->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(offsets->WrapMode(), ListingView::Wrap::None);
    EXPECT_EQ(offsets->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // QLineEdit stops at 32767 characters by default, so this holds only if the limit has been
    // raised.
    EXPECT_GE(Find<QLineEdit>("Edit_znak")->maxLength(), 1 << 30);
}

TEST_F(WindowTest, TabWalksTheDesignedFocusOrder)
{
    QStringList expected;
    // Object names count from 1 while CellBox counts from 0. The walk starts on CheckBox1, so the
    // first Tab must reach CheckBox2, and the last of the 49 presses must come back to CheckBox1,
    // which closes the ring.
    for (int n = 2; n <= 40; ++n)
        expected << QString("CheckBox%1").arg(n);
    expected << "Button_generuj" << "MemoKod" << "Button_zmaz" << "Button_do_suboru" << "Button_zo_suboru"
             << "Edit_offset" << "Edit_znak" << "MemoOffset" << "Button_vycisti" << "CheckBox1";
    // Without an active window QApplication::focusWidget() is null, and the loop sends its keys to
    // that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    CellBox(0)->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus now, so a wrong stop shifts the rest of
        // the walked list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(WindowTest, StartsEmptyAtOffsetZero)
{
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
    EXPECT_TRUE(ViewLines("MemoOffset").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "");
    EXPECT_FALSE(window->HasUnsavedGlyphs());
}

TEST_F(WindowTest, DrawingAndGeneratingTheLetterA)
{
    ModalBoxes boxes;
    DrawPattern(LetterA());
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");

    EXPECT_EQ(ViewLines("MemoKod"), kLetterACode);
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    // A glyph takes five bytes, one for each grid column, here at offsets 0 to 4; the field shows
    // the next free offset.
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "A");
    EXPECT_TRUE(CellBox(1)->isChecked()) << "the drawing stays";
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_TRUE(window->HasUnsavedGlyphs());
}

TEST_F(WindowTest, GeneratingTwiceIsRefusedWithANotice)
{
    ModalBoxes boxes;
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    // The name field still holds "A" after the first click, so this one meets a name already in
    // the listing.
    Click("Button_generuj");

    ASSERT_EQ(boxes.Seen().size(), 1u);
    const SeenBox& box = boxes.Seen().front();
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.text, kRepeatedName);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_TRUE(box.centredOnScreen);
    EXPECT_EQ(ViewLines("MemoOffset").size(), 1);
    // A refused glyph must not use up offsets: 5, not 10.
    EXPECT_EQ(OffsetField(), "5");
}

TEST_F(WindowTest, AnEmptyNameIsRefusedWithANotice)
{
    ModalBoxes boxes;
    // The name field is empty at start, so the click alone is enough to bring up the notice.
    Click("Button_generuj");
    EXPECT_EQ(boxes.Texts(), QStringList{kEmptyName});
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
}

TEST_F(WindowTest, TheNameIsTakenUnchangedAndInWindows1250)
{
    // Spaces will not assemble: generated only once the question is answered "Áno".
    ModalBoxes boxes({QString::fromUtf8("Áno")});
    TypeInto("Edit_znak", QString::fromUtf8(" čiž "));
    Click("Button_generuj");
    // Both outer spaces of the name survive: one follows the underscore, and of the four spaces
    // before EQU one belongs to the name and three to the line's own layout.
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{QString::fromUtf8("OFFSET_ čiž    EQU   0x00  ;0")});
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_TRUE(boxes.Seen()[0].text.endsWith(QString::fromUtf8("nebude fungovať v assembleri. Generovať aj tak?")));
}

TEST_F(WindowTest, ANameOutsideWindows1250IsRefused)
{
    ModalBoxes boxes;
    // The Cyrillic letter has no place in Windows-1250, and it alone makes the whole name fail
    // although "x" would fit.
    TypeInto("Edit_znak", QString::fromUtf8("Жx"));
    Click("Button_generuj");
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, kTitle);
    EXPECT_TRUE(boxes.Seen()[0].text.endsWith("!!!"));
    EXPECT_TRUE(boxes.Seen()[0].text.contains("Windows-1250"));
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
}

TEST_F(WindowTest, DeleteTakesTheLastGlyphBack)
{
    ModalBoxes boxes;
    DrawPattern(LetterA());
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    // A holds offsets 0 to 4 and B 5 to 9, so removing B brings the field from 10 back to 5 and
    // leaves A's lines as they were.
    Click("Button_zmaz");
    EXPECT_EQ(ViewLines("MemoKod"), kLetterACode);
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    EXPECT_EQ(OffsetField(), "5");
    Click("Button_zmaz");
    Click("Button_zmaz");  // at offset 0 nothing happens
    EXPECT_TRUE(ViewLines("MemoKod").isEmpty());
    EXPECT_EQ(OffsetField(), "0");
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_FALSE(window->HasUnsavedGlyphs()) << "nothing is left to lose";
}

TEST_F(WindowTest, TypingTheOffsetWarnsFrom260)
{
    ModalBoxes boxes;
    // 259 is the highest value that passes without a warning.
    TypeInto("Edit_offset", "259");
    EXPECT_TRUE(boxes.Seen().empty());
    TypeInto("Edit_offset", "260");  // "2", "26", "260": only the last warns
    ASSERT_EQ(boxes.Texts(), QStringList{kOffsetLimit});
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.Seen()[0].title, kTitle);
}

TEST_F(WindowTest, GeneratingAt255ShowsTheWarning)
{
    ModalBoxes boxes;
    TypeInto("Edit_offset", "255");
    TypeInto("Edit_znak", "Z");
    Click("Button_generuj");
    // The glyph at 255 is still generated and listed as 0xFF; it is the step to 255 + 5 = 260 that
    // brings up the one warning.
    EXPECT_EQ(OffsetField(), "260");
    EXPECT_EQ(boxes.Texts(), QStringList{kOffsetLimit});
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_Z   EQU   0xFF  ;255"});
}

TEST_F(WindowTest, ABadOffsetEndsInTheErrorBoxAndChangesNothing)
{
    ModalBoxes boxes;
    TypeInto("Edit_offset", "31");
    EXPECT_TRUE(boxes.Seen().empty());
    TypeInto("Edit_offset", "x");  // selects "31" and types over it
    // Emptying the field counts as a change too and is refused like any other text that is no
    // number.
    TypeInto("Edit_offset", "");
    ASSERT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(boxes.Seen()[0].text, "'x' is not a valid integer value.");
    EXPECT_EQ(boxes.Seen()[1].text, "'' is not a valid integer value.");
    for (const SeenBox& box : boxes.Seen()) {
        EXPECT_EQ(box.title, kTitle);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QStringList{"OK"});
    }
    // The bad text stays in the field; the last good offset is not written back.
    EXPECT_EQ(OffsetField(), "");

    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    // With the field empty, the glyph goes to 31, the last valid offset typed: 0x1F, after which
    // the field moves on to 36.
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x1F  ;31"});
    EXPECT_EQ(OffsetField(), "36");
}

TEST_F(WindowTest, AnOffsetOutsideWindows1250NamesTheTypedText)
{
    ModalBoxes boxes;
    TypeInto("Edit_offset", QString::fromUtf8("Ж"));
    // The message must quote the letter as typed, not a replacement character from a conversion to
    // Windows-1250.
    EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8("'Ж' is not a valid integer value.")});
}

TEST_F(WindowTest, AClickChangesOneCellAndThePreviews)
{
    ClickCell(9);
    EXPECT_TRUE(CellBox(9)->isChecked());
    for (int cell = 0; cell < 40; ++cell)
        EXPECT_EQ(CellBox(cell)->isChecked(), cell == 9) << cell;
    // The small preview is 20 by 32 pixels, 4 by 4 to a cell. Cell 9, in column 1 and row 1,
    // starts at pixel (4, 4), and the extra 1 steps inside it; pixel (1, 1) lies in cell 0, which
    // stays white.
    EXPECT_EQ(SmallPreview().pixelColor(4 + 1, 4 + 1), QColor(Qt::black));
    EXPECT_EQ(SmallPreview().pixelColor(1, 1), QColor(Qt::white));
    ClickCell(9);
    EXPECT_EQ(SmallPreview().pixelColor(4 + 1, 4 + 1), QColor(Qt::white));
}

TEST_F(WindowTest, ClearingTheGridKeepsListingsNameAndOffset)
{
    ModalBoxes boxes;
    DrawPattern(LetterA());
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    Click("Button_vycisti");
    for (int cell = 0; cell < 40; ++cell)
        EXPECT_FALSE(CellBox(cell)->isChecked()) << cell;
    EXPECT_EQ(ViewLines("MemoKod"), kLetterACode);
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "A");
    EXPECT_EQ(OffsetField(), "5");

    // The cells are really off: the next glyph comes out blank.
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    EXPECT_EQ(ViewLines("MemoKod")[8], "        RETLW 0x00  ;5  0000 0000");
}

TEST_F(WindowTest, ClosingWithUnsavedGlyphsAsks)
{
    // Answers are used up in order, one to a box: the first close is cancelled, the second goes
    // through without saving. The ampersands are part of the button texts.
    ModalBoxes boxes({QString::fromUtf8("&Zrušiť"), QString::fromUtf8("&Neukladať")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");

    // close() returns false when the window declines, and the glyph remains unsaved, so the second
    // close has to ask again.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, kTitle);
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.Seen()[0].text, QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru."));
    EXPECT_EQ(boxes.Seen()[0].buttons.size(), 3);

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.Seen().size(), 2u);
}

TEST_F(WindowTest, ClosingWithNothingUnsavedAsksNothing)
{
    ModalBoxes boxes;
    // A drawing alone does not count as unsaved; only generated glyphs make the window ask.
    DrawPattern(LetterA());
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(boxes.Seen().empty());
}

}  // namespace
}  // namespace pemra::test
