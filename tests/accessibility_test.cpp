// What a screen reader is told, read in-process through Qt's accessibility interfaces: the
// message boxes' mnemonics and texts, the previews, the listing views' text.
#include "message_boxes.h"
#include "preview_accessible.h"
#include "window_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pemra {
namespace {

struct MnemonicCase {
    const char* text;
    const char* taken;
    const char* marked;
    const char* takenAfter;
};

class TypeableMnemonicTest : public testing::TestWithParam<MnemonicCase> {};

// TypeableMnemonic adds the letter it picks to taken, so the letters are compared after the call.
// For "&Áno" with n taken it marks the o, and taken goes from "n" to "no".
TEST_P(TypeableMnemonicTest, MovesToAFreeLetterOfAToZ)
{
    const MnemonicCase& c = GetParam();
    QString taken = QString::fromUtf8(c.taken);
    EXPECT_EQ(TypeableMnemonic(QString::fromUtf8(c.text), taken), QString::fromUtf8(c.marked));
    EXPECT_EQ(taken, QString::fromUtf8(c.takenAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, TypeableMnemonicTest,
    testing::Values(MnemonicCase{"&Áno", "", "Á&no", "n"},      // Alt+Á types nothing
                    MnemonicCase{"&Áno", "n", "Án&o", "no"},    // N is "Nie"'s
                    MnemonicCase{"&Nie", "", "&Nie", "n"},      // already typeable
                    MnemonicCase{"Zrušiť", "z", "Z&rušiť", "zr"},  // taken without case
                    MnemonicCase{"&1 krok", "", "1 &krok", "k"},   // a shifted digit on a Slovak keyboard
                    MnemonicCase{"A && B", "a", "A && &B", "ab"},  // a plain ampersand stays
                    MnemonicCase{"OK", "ok", "OK", "ok"}));        // nothing free: no mnemonic

// The buttons' texts of a message box as it is shown, and what a screen reader hears of it.
struct ShownBox {
    QStringList buttons;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
};

// Shows the box without blocking, as exec() would, and reads its buttons and its accessible texts
// while it is up. The button texts come back sorted, so the expected lists do not depend on the
// order in which the platform lays the buttons out.
ShownBox Show(QMessageBox& box)
{
    box.show();
    // show() alone leaves posted events waiting; they are handled here before anything is read.
    QApplication::processEvents();
    ShownBox shown;
    for (QAbstractButton* button : box.buttons())
        shown.buttons << button->text();
    shown.buttons.sort();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the condition below keeps a null interface from being used.
    EXPECT_NE(accessible, nullptr);
    if (accessible) {
        shown.description = accessible->text(QAccessible::Description);
        shown.role = accessible->role();
    }
    box.hide();
    return shown;
}

TEST(MessageBoxAccessTest, EveryButtonHasATypeableMnemonicAndTheBoxReadsAsADialogWithItsText)
{
    // Qt's standard buttons, translated.
    QMessageBox standard(QMessageBox::Question, ApplicationTitle(), QString::fromUtf8("Nahradiť súbor?"),
                         QMessageBox::Yes | QMessageBox::No);
    standard.setInformativeText(QString::fromUtf8("/tmp"));
    const ShownBox first = Show(standard);
    EXPECT_EQ(first.buttons, QStringList({QString::fromUtf8("&Nie"), QString::fromUtf8("Án&o")}));
    EXPECT_EQ(first.description, QString::fromUtf8("Nahradiť súbor?\n/tmp"));
    EXPECT_TRUE(first.role == QAccessible::Dialog || first.role == QAccessible::AlertMessage) << first.role;

    // Buttons added by their texts, without mnemonics, the first letters clashing.
    QMessageBox added(QMessageBox::Warning, ApplicationTitle(), QString::fromUtf8("Pokračovať?"));
    // None of the three texts carries an ampersand, so each mark found below was added on the way
    // to the screen. Nie and Nikdy both begin with N and cannot both keep it.
    added.addButton(QString::fromUtf8("Áno"), QMessageBox::YesRole);
    added.addButton(QString::fromUtf8("Nie"), QMessageBox::NoRole);
    added.addButton(QString::fromUtf8("Nikdy"), QMessageBox::RejectRole);
    const ShownBox second = Show(added);
    // Each button one mnemonic, on a letter of a to z, none twice.
    QString letters;
    for (const QString& button : second.buttons) {
        const qsizetype mark = button.indexOf('&');
        // Stops when there is no mark, as the index -1 would make the lines below look at the
        // first character instead.
        ASSERT_GE(mark, 0) << button.toStdString();
        EXPECT_EQ(button.indexOf('&', mark + 1), -1) << button.toStdString();
        const QChar letter = button[mark + 1].toLower();
        EXPECT_TRUE(letter >= 'a' && letter <= 'z') << button.toStdString();
        EXPECT_FALSE(letters.contains(letter)) << button.toStdString();
        letters += letter;
    }
    EXPECT_TRUE(second.buttons.contains(QString::fromUtf8("Án&o"))) << second.buttons.join(' ').toStdString();
    EXPECT_EQ(second.description, QString::fromUtf8("Pokračovať?"));
}

// Starts from an empty drawing and lights the listed cells, which are numbered down each column:
// cell 9 is the second column's second dot.
GlyphPattern Pattern(std::initializer_list<int> cells)
{
    GlyphPattern pattern;
    for (int cell : cells)
        pattern.SetCell(cell, true);
    return pattern;
}

// The drawing below covers each wording: several dots listed, a full row, an empty row and a
// single dot, which takes bod in place of body. Cell 23 is column 2, row 7 counted from zero,
// hence "Riadok 8: bod 3".
TEST(DrawingWordsTest, TellsTheLitDotsRowByRow)
{
    EXPECT_EQ(DescribeDrawing(GlyphPattern{}), QString::fromUtf8("Prázdny znak, žiadny bod nesvieti."));
    // Cell = column * 8 + row: the top row's first and last column, row 3 across, the bottom's middle.
    const GlyphPattern drawn = Pattern({0, 32, 2, 10, 18, 26, 34, 23});
    EXPECT_EQ(DescribeDrawing(drawn), QString::fromUtf8("Riadok 1: body 1, 5. Riadok 2: prázdny. "
                                                        "Riadok 3: všetky body. Riadok 4: prázdny. "
                                                        "Riadok 5: prázdny. Riadok 6: prázdny. "
                                                        "Riadok 7: prázdny. Riadok 8: bod 3."));
}

using test::WindowTest;

// Reads both previews twice, blank and after two clicks, and compares them with DescribeDrawing of
// the same pattern, so most of the wording is left to DrawingWordsTest. The literal beginning
// checked last also pins the cell numbering: 9 and 17 must read as dots 2 and 3 of row 2.
TEST_F(WindowTest, ThePreviewsAreImagesNamedAndDescribedByTheDrawing)
{
    struct Preview {
        const char* object;
        const char* name;
    };
    for (const Preview& preview : {Preview{"ImageVelky", "Zväčšený náhľad znaku"},
                                   Preview{"ImageMaly", "Náhľad znaku v skutočnej veľkosti"}}) {
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(Find<QWidget>(preview.object));
        ASSERT_NE(image, nullptr) << preview.object;
        EXPECT_EQ(image->role(), QAccessible::Graphic) << preview.object;
        EXPECT_EQ(image->text(QAccessible::Name), QString::fromUtf8(preview.name));
        EXPECT_EQ(image->text(QAccessible::Description), DescribeDrawing(GlyphPattern{}));
    }
    ClickCell(9);  // column 2, row 2
    ClickCell(17);  // column 3, row 2
    for (const char* object : {"ImageVelky", "ImageMaly"}) {
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(Find<QWidget>(object));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->text(QAccessible::Description), DescribeDrawing(Pattern({9, 17})));
        EXPECT_TRUE(image->text(QAccessible::Description).startsWith(QString::fromUtf8("Riadok 1: prázdny. Riadok 2: body 2, 3.")));
    }
}

// Puts two glyphs in the listings so that each view has a line before the cursor's and one under
// it. The text interface and the view are then compared in both directions: the view's cursor and
// selection as the interface tells them, and a cursor set through the interface as the view takes
// it.
TEST_F(WindowTest, AListingIsAReadOnlyTextWithTheViewsCursorAndSelection)
{
    TypeInto("Edit_znak", "A");
    DrawPattern(Pattern({0, 1}));
    Click("Button_generuj");
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    for (const char* object : {"MemoKod", "MemoOffset"}) {
        auto* view = Find<ListingView>(object);
        ASSERT_NE(view, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(accessible, nullptr) << object;
        EXPECT_TRUE(accessible->state().readOnly) << object;
        EXPECT_TRUE(accessible->state().multiLine) << object;
        QAccessibleTextInterface* text = accessible->textInterface();
        ASSERT_NE(text, nullptr) << object;
        const QStringList lines = ViewLines(object);
        ASSERT_GE(lines.size(), 2) << object;
        // The interface counts in one long string, with a single line break between lines and none
        // after the last.
        const QString whole = lines.join('\n');
        EXPECT_EQ(text->characterCount(), whole.size()) << object;
        EXPECT_EQ(text->text(0, text->characterCount()), whole) << object;

        // The line under the cursor, as a screen reader reads it.
        view->SetCursor({1, 2});
        // The 1 is the line break: after a first line of 10 characters the second starts at 11,
        // and column 2 in it is position 13.
        const int lineStart = static_cast<int>(lines[0].size()) + 1;
        EXPECT_EQ(text->cursorPosition(), lineStart + 2) << object;
        int start = -1;
        int end = -1;
        // A line is read together with its line break, which the last line does not have.
        EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
                  lines[1] + (lines.size() > 2 ? "\n" : "")) << object;
        EXPECT_EQ(start, lineStart) << object;
        EXPECT_EQ(text->textBeforeOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
                  lines[0] + "\n") << object;
        EXPECT_EQ(text->selectionCount(), 0) << object;

        // The selection, and the cursor set from outside.
        view->SelectLines(0, 1);
        ASSERT_EQ(text->selectionCount(), 1) << object;
        text->selection(0, &start, &end);
        EXPECT_EQ(text->text(start, end), lines[0]) << object;
        EXPECT_EQ(view->SelectedText(), lines[0]) << object;
        // This position lies one character into the second line, so the view must report {1, 1},
        // and the selection made above must be gone.
        text->setCursorPosition(lineStart + 1);
        EXPECT_EQ(view->Cursor(), (ListingView::Position{1, 1})) << object;
        EXPECT_FALSE(view->HasSelection()) << object;
    }
}

}  // namespace
}  // namespace pemra

namespace pemra {
namespace {

using test::WindowTest;

// Every control that takes the focus looks different with it: the keyboard's place shows.
TEST_F(WindowTest, EveryControlThatTakesTheFocusShowsAFrameWithIt)
{
    // Without an active window setFocus() only marks the control for later, and it neither
    // receives the focus nor draws it.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The mask also takes controls with strong or wheel focus, whose policies include the Tab
        // bit. Menu bars, menus and scroll bars are left out by class.
        if (widget->isVisibleTo(window.get()) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            !widget->inherits("QMenuBar") && !widget->inherits("QMenu") && !widget->inherits("QScrollBar"))
            controls.push_back(widget);
    }
    // Keeps the loop from passing on a list that came out empty or too short.
    ASSERT_GE(controls.size(), 40u + 2 + 5 + 2);
    QWidget* elsewhere = Find<QWidget>("Button_generuj");
    for (QWidget* control : controls) {
        // The focus must first be somewhere else, or the picture meant to be without it would show
        // it. The button that serves as elsewhere gives it to Edit_znak when its own turn comes.
        QWidget* other = control == elsewhere ? Find<QWidget>("Edit_znak") : elsewhere;
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The control and a little around it, where a frame outside it is drawn.
        QWidget* parent = control->parentWidget();
        const QRect around = control->geometry().adjusted(-3, -3, 3, 3);
        // Taken from the parent, because grabbing the control itself would cut off what is drawn
        // outside its edges.
        const QImage without = parent->grab(around).toImage();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // If the focus did not arrive, the two pictures could be equal for that reason alone.
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        const QImage with = parent->grab(around).toImage();
        EXPECT_NE(with, without) << control->objectName().toStdString() << " looks the same with the focus";
    }
}

}  // namespace
}  // namespace pemra

#include <QMenu>
#include <QTest>
#include <QTimer>

namespace pemra {
namespace {

using test::WindowTest;

// The menu key and Shift+F10 on a box of the grid open the menu of the transforms.
TEST_F(WindowTest, TheMenuKeyAndShiftF10OnABoxOpenTheTransforms)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key& key : {Key{Qt::Key_Menu, Qt::NoModifier}, Key{Qt::Key_F10, Qt::ShiftModifier}}) {
        QApplication::setActiveWindow(window.get());
        CellBox(12)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(CellBox(12)->hasFocus());
        // The key goes to the window and not to the box, so its way to the focused control is
        // tested too.
        QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
        QApplication::processEvents();
        // Null when no popup is open and also when the open one is not a QMenu, so the assertion
        // covers both.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), "PreviewMenu");
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text().remove('&');
        EXPECT_TRUE(texts.contains(QString::fromUtf8("Invertuj body"))) << texts.join('|').toStdString();
        // Closed before the next key, or activePopupWidget() could find this menu again and the
        // second key would pass without opening one.
        menu->close();
        QApplication::processEvents();
    }
}

// The menu key and Shift+F10 open the focused control's own context menu.
TEST_F(WindowTest, TheMenuKeyAndShiftF10OpenTheFocusedListingsMenu)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* what;
    };
    for (const char* object : {"MemoKod", "MemoOffset"}) {
        for (const Key& key : {Key{Qt::Key_Menu, Qt::NoModifier, "menu key"}, Key{Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}}) {
            auto* view = Find<ListingView>(object);
            ASSERT_NE(view, nullptr);
            view->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(view->hasFocus());
            // Through the window, as the platform delivers a key.
            QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
            QApplication::processEvents();
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << object << ", " << key.what;
            QStringList texts;
            for (QAction* action : menu->actions())
                texts << action->text().remove('&');
            // Looks for the word anywhere in the joined texts, so an entry that merely contains it
            // will do, unlike the whole-text match in the transforms' test.
            EXPECT_TRUE(texts.join('|').contains(QString::fromUtf8("Kopírovať"))) << texts.join('|').toStdString();
            menu->close();
            QApplication::processEvents();
        }
    }
}

}  // namespace
}  // namespace pemra

namespace pemra {
namespace {

using test::WindowTest;

// Goes over the blank grid box by box, then clicks one to see its state follow, and last checks
// the two fields. A field's name is asserted apart from its label relation, since it could have
// the right name without being tied to the label.
TEST_F(WindowTest, TheBoxesAreNamedByTheirPlaceInTheGridGroupAndTheFieldsByTheirCaptions)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(CellBox(cell));
        ASSERT_NE(box, nullptr) << cell;
        EXPECT_EQ(box->role(), QAccessible::CheckBox) << cell;
        // Cells run down the columns and the name counts from 1: cell 13 gives 13 / 8 + 1 = 2 and
        // 13 % 8 + 1 = 6, so "stĺpec 2, riadok 6".
        EXPECT_EQ(box->text(QAccessible::Name),
                  QString::fromUtf8("Bod stĺpec %1, riadok %2").arg(cell / 8 + 1).arg(cell % 8 + 1));
        EXPECT_TRUE(box->state().checkable) << cell;
        EXPECT_FALSE(box->state().checked) << cell;
        QAccessibleInterface* grid = box->parent();
        ASSERT_NE(grid, nullptr) << cell;
        EXPECT_EQ(grid->text(QAccessible::Name), QString::fromUtf8("Mriežka 5 × 8")) << cell;
        EXPECT_EQ(grid->role(), QAccessible::Grouping) << cell;
    }
    ClickCell(13);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(CellBox(13))->state().checked);
    // The group holds the boxes and no other child that a reader would step through.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(CellBox(13))->parent()->childCount(), GlyphPattern::kCells);

    struct Field {
        const char* field;
        const char* label;
        const char* caption;
    };
    for (const Field& f : {Field{"Edit_znak", "Label2", "Radi:"}, Field{"Edit_offset", "Label1", "Offset:"}}) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Find<QWidget>(f.field));
        ASSERT_NE(field, nullptr) << f.field;
        EXPECT_EQ(field->text(QAccessible::Name), QString::fromUtf8(f.caption)) << f.field;
        // A field may have several relations; one that leads to the expected label is enough.
        bool labelled = false;
        for (const auto& [other, relation] : field->relations(QAccessible::Label))
            labelled = labelled || other->object() == Find<QObject>(f.label);
        EXPECT_TRUE(labelled) << f.field;
        // The designed caption, without a mnemonic.
        EXPECT_EQ(Find<QLabel>(f.label)->text(), QString::fromUtf8(f.caption)) << f.label;
    }
}

}  // namespace
}  // namespace pemra

#include "overview_window.h"

#include <QListView>

namespace pemra {
namespace {

using test::WindowTest;

// Generates two glyphs, opens the overview with F2 and collects names and descriptions side by
// side, so index 1 of both lists is the glyph B.
TEST_F(WindowTest, TheOverviewsCellsAreNamedByTheirGlyphAndDescribedByTheirOffset)
{
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_F2);
    OverviewWindow* overview = window->Overview();
    ASSERT_NE(overview, nullptr);
    auto* cells = overview->findChild<QListView*>();
    ASSERT_NE(cells, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(cells);
    ASSERT_NE(list, nullptr);
    QStringList names;
    QStringList descriptions;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        // The list may expose children that are not cells, or give a null one; only list items are
        // collected.
        if (child && child->role() == QAccessible::ListItem) {
            names << child->text(QAccessible::Name);
            descriptions << child->text(QAccessible::Description);
        }
    }
    EXPECT_EQ(names, QStringList({"A", "B"}));
    ASSERT_EQ(descriptions.size(), 2);
    EXPECT_TRUE(descriptions[0].startsWith("Offset 0")) << descriptions[0].toStdString();
    // The glyph A takes five bytes, offsets 0 to 4, so B begins at 5.
    EXPECT_TRUE(descriptions[1].startsWith("Offset 5")) << descriptions[1].toStdString();
}

}  // namespace
}  // namespace pemra
