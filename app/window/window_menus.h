#pragma once

#include "glyph_transforms.h"
#include "pick_up.h"

#include <QObject>

#include <array>
#include <cstddef>
#include <span>

class QAction;
class QMainWindow;
class QMenu;

namespace pemra {

// The menus of the menu bar, in their order on it.
enum class MenuId { File, Edit, View, Tools, Help };

// Every command of the menus. The window connects each to its handler; the texts, shortcuts
// and places of the commands are all in the one table in window_menus.cpp.
enum class Command {
    Load,
    Save,
    SaveAs,
    Recent,
    Quit,
    Undo,
    Redo,
    Invert,
    ShiftUp,
    ShiftDown,
    ShiftLeft,
    ShiftRight,
    MirrorLeftRight,
    MirrorTopBottom,
    ClearGrid,
    Font,
    // The dialects (app/export).
    Export,
    AddFromSource,
    ReplaceGlyph,
    // --- the font operations on the glyphs selected in the overview ---
    DeleteGlyphs,
    InsertGlyph,
    MoveGlyphsUp,
    MoveGlyphsDown,
    CutGlyphs,
    CopyGlyphs,
    PasteGlyphs,
    // --- end of the font operations ---
    Overview,
    CheckAssembler,
    About,
};

// The font operations on the overview's selection, in the order PickUpParts takes them.
std::span<const Command> FontOperationCommands();

// The commands of the grid transforms, in the menu's order, with the transform each makes.
struct TransformCommand {
    Command command;
    GridTransform transform;
};
std::span<const TransformCommand> TransformCommands();

// The window's menu bar, built from the table of commands. A menu without commands is left out.
class WindowMenus : public QObject {
public:
    explicit WindowMenus(QMainWindow* window);

    QAction* Action(Command command) const { return m_actions[static_cast<std::size_t>(command)]; }
    // The font operations' actions, in the order the pick-up takes them.
    std::array<QAction*, kFontOperationCount> FontOperations() const;
    // The menu, or null when it has no commands.
    QMenu* Menu(MenuId menu) const { return m_menus[static_cast<std::size_t>(menu)]; }
    // The submenu a command opens, or null for a plain command.
    QMenu* Submenu(Command command) const;

private:
    std::array<QAction*, static_cast<std::size_t>(Command::About) + 1> m_actions{};
    std::array<QMenu*, static_cast<std::size_t>(MenuId::Help) + 1> m_menus{};
};

}  // namespace pemra
