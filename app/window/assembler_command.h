#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace pemra {

class AssemblerCheckDialog;
class EditorState;
class ListingView;

// "Skontroluj v assembleri" (F7): there only while gpasm is on PATH, else the action says where
// it comes from; the check's window is made on first use, beside the editor's window, and
// selects the lines of a glyph it names in the code listing.
class AssemblerCommand : public QObject {
public:
    AssemblerCommand(EditorState& state, QAction* check, QMenu* tools, ListingView* codeView, QWidget* window,
                     std::function<void(const QString&)> showMessage);

    // Looks for gpasm again and sets the action's state and tooltips.
    void Update();
    void Run();

private:
    EditorState& m_state;
    QAction* m_check;
    ListingView* m_codeView;
    QWidget* m_window;
    std::function<void(const QString&)> m_showMessage;
    AssemblerCheckDialog* m_dialog = nullptr;
};

}  // namespace pemra
