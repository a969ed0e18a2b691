/*
 * Ties a menu action to the presence of gpasm and runs the check in a dialog that is built once
 * and then reused. The search is repeated at construction, when the tools menu is about to open
 * and at the start of a run, so the action follows an install or removal made meanwhile. The
 * dialog's signals come back here and end in the code listing's selection or the message callback.
 */
#include "assembler_command.h"

#include "check_dialog.h"
#include "gpasm_check.h"
#include "listing_view.h"
#include "tool_window_place.h"

#include <QAction>
#include <QMenu>

namespace pemra {

AssemblerCommand::AssemblerCommand(EditorState& state, QAction* check, QMenu* tools, ListingView* codeView,
                                   QWidget* window, std::function<void(const QString&)> showMessage)
    : QObject(window), m_state(state), m_check(check), m_codeView(codeView), m_window(window),
      m_showMessage(std::move(showMessage))
{
    connect(m_check, &QAction::triggered, this, &AssemblerCommand::Run);
    connect(tools, &QMenu::aboutToShow, this, &AssemblerCommand::Update);
    // QMenu hides its actions' tooltips by default, and the hint naming the package to install
    // would stay unseen there.
    tools->setToolTipsVisible(true);
    Update();
}

void AssemblerCommand::Update()
{
    const bool found = !FindGpasm().isEmpty();
    m_check->setEnabled(found);
    const QString tip = found ? QString::fromUtf8("Preloží oba zoznamy v gpasm a ukáže, ktorý znak má chybu (F7)")
                              : QString::fromUtf8("Na kontrolu treba gpasm z balíka %1 (apt install %1)")
                                    .arg(QString::fromLatin1(kGpasmPackage));
    m_check->setToolTip(tip);
    m_check->setStatusTip(tip);
}

void AssemblerCommand::Run()
{
    Update();
    if (!m_check->isEnabled()) {
        // Update has just set this tooltip to the install hint, so it serves as the message too.
        m_showMessage(m_check->toolTip());
        return;
    }
    // Connecting inside this branch keeps repeated runs from adding second connections, which
    // would call the handlers twice.
    if (!m_dialog) {
        m_dialog = new AssemblerCheckDialog(m_state, m_window);
        connect(m_dialog, &AssemblerCheckDialog::GlyphChosen, this,
                [this](std::size_t first, std::size_t count) { m_codeView->SelectLines(first, count); });
        connect(m_dialog, &AssemblerCheckDialog::ListingChangedSinceCheck, this, [this] {
            m_showMessage(QString::fromUtf8("Zoznam sa od kontroly zmenil: skontroluj ho znova (F7)"));
        });
        // Beside the window rather than over the code listing whose lines it selects.
        PlaceToolWindow(*m_dialog, m_dialog->sizeHint().expandedTo(m_dialog->size()), *m_window,
                        m_codeView->mapToGlobal(QPoint(m_codeView->width(), 0)).x() + 1);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    m_dialog->Run();
}

}  // namespace pemra
