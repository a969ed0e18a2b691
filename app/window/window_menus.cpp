#include "window_menus.h"

#include "field_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace pemra {

namespace {

struct MenuEntry {
    MenuId menu;
    const char* title;  // UTF-8, with the "&" of its key
};

constexpr MenuEntry kMenus[] = {
    {MenuId::File, "&Súbor"},
    {MenuId::Edit, "Ú&pravy"},
    {MenuId::View, "&Zobraziť"},
    {MenuId::Tools, "&Nástroje"},
    {MenuId::Help, "P&omocník"},
};

struct CommandEntry {
    Command command;
    MenuId menu;
    const char* text;  // UTF-8, with the "&" of its key
    std::initializer_list<QKeySequence::StandardKey> standardKeys;
    bool separatorBefore = false;
    const char* keys = nullptr;  // further keys, as QKeySequence's portable text, "; " between
    bool opensSubmenu = false;
};

const CommandEntry kCommands[] = {
    {Command::Load, MenuId::File, "&Načítaj…", {QKeySequence::Open}},
    // Uložiť writes the pair in place; Uložiť ako… asks for a file, as the button does.
    {Command::Save, MenuId::File, "&Uložiť", {QKeySequence::Save}},
    {Command::SaveAs, MenuId::File, "Uložiť &ako…", {}, false, "Ctrl+Shift+S"},
    {Command::Recent, MenuId::File, "Naposledy &otvorené", {}, false, nullptr, true},
    {Command::Font, MenuId::File, "&Písmo…", {}, true, "Ctrl+Shift+F"},
    // The dialects (app/export).
    {Command::AddFromSource, MenuId::File, "Pridať zo &zdrojového kódu…", {}},
    {Command::Export, MenuId::File, "&Exportovať…", {}, false, "Ctrl+E"},
    // Not every desktop binds the standard quit key; Ctrl+Q is the one the editor promises.
    {Command::Quit, MenuId::File, "&Koniec", {QKeySequence::Quit}, true, "Ctrl+Q"},
    // The texts of Späť and Znova name the step they take back or make again.
    {Command::Undo, MenuId::Edit, "&Späť", {}, false, "Ctrl+Z"},
    {Command::Redo, MenuId::Edit, "&Znova", {}, false, "Ctrl+Shift+Z; Ctrl+Y"},
    // The grid transforms, also on the large preview's context menu.
    {Command::Invert, MenuId::Edit, "&Invertuj body", {}, true, "Ctrl+I"},
    {Command::ShiftUp, MenuId::Edit, "Posuň &hore", {}, false, "Alt+Up"},
    {Command::ShiftDown, MenuId::Edit, "Posuň &dole", {}, false, "Alt+Down"},
    {Command::ShiftLeft, MenuId::Edit, "Posuň vľav&o", {}, false, "Alt+Left"},
    {Command::ShiftRight, MenuId::Edit, "Posuň v&pravo", {}, false, "Alt+Right"},
    {Command::MirrorLeftRight, MenuId::Edit, "Prevráť zľava dop&rava", {}, false, "Ctrl+M"},
    {Command::MirrorTopBottom, MenuId::Edit, "Prevráť zhor&a nadol", {}, false, "Ctrl+Shift+M"},
    {Command::ClearGrid, MenuId::Edit, "&Vyčisti pole", {}, true},
    {Command::ReplaceGlyph, MenuId::Edit, "&Nahraď znak", {}, true, "Ctrl+R"},
    // --- the font operations on the glyphs selected in the overview; their keys work there ---
    {Command::DeleteGlyphs, MenuId::Edit, "Ods&trániť", {}, true, "Del"},
    {Command::InsertGlyph, MenuId::Edit, "Vložiť pr&ed", {}, false, "Ins"},
    {Command::MoveGlyphsUp, MenuId::Edit, "Pos&unúť hore", {}, false, "Ctrl+Up"},
    {Command::MoveGlyphsDown, MenuId::Edit, "Posunúť do&le", {}, false, "Ctrl+Down"},
    {Command::CutGlyphs, MenuId::Edit, "V&ystrihnúť", {QKeySequence::Cut}, true},
    {Command::CopyGlyphs, MenuId::Edit, "&Kopírovať", {QKeySequence::Copy}},
    {Command::PasteGlyphs, MenuId::Edit, "Prilepi&ť", {QKeySequence::Paste}},
    // --- end of the font operations ---
    {Command::Overview, MenuId::View, "&Prehľad znakov", {}, false, "F2"},
    {Command::CheckAssembler, MenuId::Tools, "&Skontroluj v assembleri", {}, false, "F7"},
    {Command::About, MenuId::Help, "&O programe", {}},
};

}  // namespace

QMenu* WindowMenus::Submenu(Command command) const
{
    return Action(command)->menu<QMenu*>();
}

WindowMenus::WindowMenus(QMainWindow* window)
    : QObject(window)
{
    for (const MenuEntry& entry : kMenus) {
        bool used = false;
        for (const CommandEntry& command : kCommands)
            used = used || command.menu == entry.menu;
        if (used)
            m_menus[static_cast<std::size_t>(entry.menu)] = window->menuBar()->addMenu(QString::fromUtf8(entry.title));
    }
    for (const CommandEntry& entry : kCommands) {
        QMenu* menu = Menu(entry.menu);
        if (entry.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        QList<QKeySequence> keys;
        for (QKeySequence::StandardKey key : entry.standardKeys)
            keys += QKeySequence::keyBindings(key);
        if (entry.keys) {
            for (const QKeySequence& key :
                 QKeySequence::listFromString(QString::fromLatin1(entry.keys), QKeySequence::PortableText)) {
                if (!keys.contains(key))
                    keys += key;
            }
        }
        action->setShortcuts(keys);
        if (entry.opensSubmenu)
            action->setMenu(new QMenu(menu));
        m_actions[static_cast<std::size_t>(entry.command)] = action;
    }
    // The window's text fields would take some of these keys for themselves (Ctrl+E).
    new WindowShortcutsFirst(window);
}

std::span<const Command> FontOperationCommands()
{
    static constexpr Command kCommands[] = {
        Command::DeleteGlyphs, Command::InsertGlyph, Command::MoveGlyphsUp, Command::MoveGlyphsDown,
        Command::CutGlyphs,    Command::CopyGlyphs,  Command::PasteGlyphs,
    };
    return kCommands;
}

std::array<QAction*, kFontOperationCount> WindowMenus::FontOperations() const
{
    std::array<QAction*, kFontOperationCount> actions{};
    for (std::size_t i = 0; i < kFontOperationCount; ++i)
        actions[i] = Action(FontOperationCommands()[i]);
    return actions;
}

std::span<const TransformCommand> TransformCommands()
{
    static constexpr TransformCommand kCommands[] = {
        {Command::Invert, GridTransform::Invert},
        {Command::ShiftUp, GridTransform::ShiftUp},
        {Command::ShiftDown, GridTransform::ShiftDown},
        {Command::ShiftLeft, GridTransform::ShiftLeft},
        {Command::ShiftRight, GridTransform::ShiftRight},
        {Command::MirrorLeftRight, GridTransform::MirrorLeftRight},
        {Command::MirrorTopBottom, GridTransform::MirrorTopBottom},
    };
    return kCommands;
}

}  // namespace pemra
