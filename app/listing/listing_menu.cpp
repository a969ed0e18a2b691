// The listing view: its context menu.
#include "listing_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>

namespace pemra {

namespace {

// Qt's own texts for the standard commands, so that Qt's translation names them.
QString StandardText(const char* text, QKeySequence::StandardKey key)
{
    // Without a translation translate() returns the text it was given.
    QString shown = QCoreApplication::translate("QWidgetTextControl", text);
    // QMenu shows what follows a tab as the shortcut. It is text alone: the keys themselves are
    // handled in keyPressEvent().
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        shown += QChar::Tabulation + QKeySequence(key).toString(QKeySequence::NativeText);
    return shown;
}

}  // namespace

// The menu doesn't take ownership, and each new menu shows the same action, so it must outlive its
// use here.
void ListingView::AddContextAction(QAction* action)
{
    m_contextActions.append(action);
}

// Built anew each time, so the enabled states fit the selection and the listing of that moment.
QMenu* ListingView::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* copy = menu->addAction(StandardText("&Copy", QKeySequence::Copy), this, &ListingView::Copy);
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(HasSelection());
    menu->addSeparator();
    QAction* all = menu->addAction(StandardText("Select All", QKeySequence::SelectAll), this, &ListingView::SelectAll);
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!m_listing.Empty());
    if (!m_contextActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_contextActions);
    }
    return menu;
}

void ListingView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    // popup() returns at once, so the menu has to delete itself; otherwise closed menus would pile
    // up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace pemra
