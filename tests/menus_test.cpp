/*
 * Compares the window's menus, shortcuts and control positions with tables in the tests, then
 * triggers two commands that open message boxes. A fixture built on WindowTest finds a menu by its
 * title and walks its entries, with the mnemonic marks stripped before comparing. Tests that open
 * a box create a ModalBoxes first, since it has to be watching when the box blocks, and afterwards
 * check what it recorded. The last test replaces the window with a new one to see that showing it
 * is enough to make it active.
 */
#include "modal_boxes.h"
#include "window_driver.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace pemra::test {
namespace {

struct Entry {
    const char* text;  // as shown, without the key's "&"; empty for a separator
    // Portable names of all the action's shortcuts joined with "; ", as in "Ctrl+Shift+Z; Ctrl+Y";
    // empty when it has none.
    const char* keys;
};

// The menu's entries as shown.
std::vector<std::pair<QString, QString>> Entries(QMenu* menu)
{
    std::vector<std::pair<QString, QString>> entries;
    for (QAction* action : menu->actions()) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
        // text() returns a copy, so stripping the marks leaves the action itself unchanged.
        entries.emplace_back(action->text().remove('&'), keys.join("; "));
    }
    return entries;
}

class MenusTest : public WindowTest {
protected:
    // Titles are compared without mnemonic marks; a title that is not found is recorded as a
    // failure and gives null.
    QMenu* Menu(const QString& title) const
    {
        for (QAction* action : window->menuBar()->actions()) {
            if (action->text().remove('&') == title)
                return action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }

    // The entries appear in this order (other entries may stand between them).
    void ExpectInOrder(const QString& title, const std::vector<Entry>& expected)
    {
        QMenu* menu = Menu(title);
        ASSERT_NE(menu, nullptr);
        const auto entries = Entries(menu);
        // The search goes on from the last match, not from the top, which is what checks the
        // order. In a menu A, B, C the expected A, C stop it at 0 and then 2; the expected C, A
        // stop it at 2 and then run it to 3, the end, which fails.
        std::size_t at = 0;
        for (const Entry& entry : expected) {
            const std::pair<QString, QString> wanted(QString::fromUtf8(entry.text), QString::fromLatin1(entry.keys));
            while (at < entries.size() && entries[at] != wanted)
                ++at;
            EXPECT_LT(at, entries.size()) << title.toStdString() << ": " << entry.text << " [" << entry.keys << "]";
        }
    }
};

TEST_F(MenusTest, TheMenuBarHoldsFileEditAndHelpInOrder)
{
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text().remove('&');
    // The first two places and the last are fixed, so further menus may stand between Úpravy and
    // Pomocník.
    EXPECT_EQ(titles.front(), QString::fromUtf8("Súbor"));
    EXPECT_EQ(titles[1], QString::fromUtf8("Úpravy"));
    EXPECT_EQ(titles.back(), QString::fromUtf8("Pomocník"));

    ExpectInOrder(QString::fromUtf8("Súbor"), {{"Načítaj…", "Ctrl+O"},
                                               {"Uložiť", "Ctrl+S"},
                                               {"Uložiť ako…", "Ctrl+Shift+S"},
                                               {"", ""},
                                               {"Koniec", "Ctrl+Q"}});
    // The ordered search tolerates entries after the last expected one, so Koniec being the very
    // last needs its own check.
    EXPECT_EQ(Entries(Menu(QString::fromUtf8("Súbor"))).back().first, "Koniec");
    ExpectInOrder(QString::fromUtf8("Úpravy"), {{"Späť", "Ctrl+Z"},
                                               {"Znova", "Ctrl+Shift+Z; Ctrl+Y"},
                                               {"", ""},
                                               {"Invertuj body", "Ctrl+I"},
                                               {"Posuň hore", "Alt+Up"},
                                               {"Posuň dole", "Alt+Down"},
                                               {"Posuň vľavo", "Alt+Left"},
                                               {"Posuň vpravo", "Alt+Right"},
                                               {"Prevráť zľava doprava", "Ctrl+M"},
                                               {"Prevráť zhora nadol", "Ctrl+Shift+M"},
                                               {"", ""},
                                               {"Vyčisti pole", ""}});
    ExpectInOrder(QString::fromUtf8("Pomocník"), {{"O programe", ""}});
}

TEST_F(MenusTest, NoTwoCommandsShareAKey)
{
    QStringList seen;
    // The search is recursive, so actions anywhere below the window count, not just those in the
    // menus. A key listed twice on one action fails as well.
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString text = key.toString(QKeySequence::PortableText);
            EXPECT_FALSE(seen.contains(text)) << text.toStdString();
            seen << text;
        }
    }
}

TEST_F(MenusTest, TheDesignedControlsStandAtTheirPlacesBelowTheMenuBar)
{
    const int top = window->menuBar()->height();
    ASSERT_GT(top, 0);
    // Designed positions are counted from the menu bar's lower edge: with a bar 20 high, Edit_znak
    // at (48, 16) is expected at (48, 36).
    const std::pair<const char*, QPoint> controls[] = {
        {"Edit_znak", {48, 16}},       {"Edit_offset", {152, 16}},     {"CheckBox1", {24, 48}},
        {"CheckBox40", {88, 160}},     {"Button_vycisti", {136, 48}},  {"Button_generuj", {136, 88}},
        {"ImageVelky", {24, 192}},     {"ImageMaly", {160, 248}},      {"MemoKod", {232, 8}},
        {"MemoOffset", {488, 7}},
    };
    for (const auto& [name, designed] : controls) {
        const QWidget* widget = Find<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        // mapTo gives the position in the window even for a control nested in another widget,
        // where pos() would be relative to its parent.
        EXPECT_EQ(widget->mapTo(window.get(), QPoint(0, 0)), designed + QPoint(0, top)) << name;
    }
    EXPECT_EQ(window->width(), 745);
}

TEST_F(MenusTest, KoniecAsksAboutUnsavedWorkAsClosingDoes)
{
    // The answer cancels, so the window must still be visible after Koniec.
    ModalBoxes boxes({QString::fromUtf8("&Zrušiť")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    Trigger("Koniec");
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString::fromUtf8("nie sú uložené")));
}

TEST_F(MenusTest, OProgrameNamesTheProgramItsVersionAndQt)
{
    // With no answers given, the box is closed by its escape button or its only one.
    ModalBoxes boxes;
    Trigger("O programe");
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const QString text = boxes.Seen()[0].text;
    EXPECT_TRUE(text.contains("Pemra Editor Znakov"));
    EXPECT_TRUE(text.contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(text.contains("RETLW"));
}

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

// The window as the program shows it, with nobody else activating it: on an X server without a
// window manager nothing gives it the keyboard but the program itself.
using StartFocusTest = WindowTest;

TEST_F(StartFocusTest, TheWindowTakesTheKeyboardWhenItFirstShows)
{
    // The fixture's window goes first and the active window is cleared, so the activation awaited
    // below can come only from showing the new one.
    window.reset();
    QApplication::setActiveWindow(nullptr);
    window = std::make_unique<TFormZnak>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Without it the menu keys (Ctrl+O, Ctrl+Z, F2…) do nothing until the first click.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 3000));
}

}  // namespace
}  // namespace pemra::test
