/*
 * Turns a key press into a context menu request through an event filter on the application object,
 * which sees events before their receivers do. Presses that don't qualify pass on unchanged.
 */
#include "context_menu_key.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace pemra {

namespace {

class ContextMenuKey : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt delivers a key press to the native window object before the widget; skipping
        // non-widgets leaves the request to the widget's turn.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
        // Modifiers must match exactly: Ctrl+Shift+F10 is passed on.
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (!menuKey && !shiftF10)
            return QObject::eventFilter(watched, event);
        QWidget* focus = QApplication::focusWidget();
        // While a popup is open, the key is left to it.
        if (!focus || QApplication::activePopupWidget())
            return QObject::eventFilter(watched, event);
        // Where a keyboard menu opens: the text cursor of a field, else the control's middle.
        QPoint place = focus->rect().center();
        const QVariant cursor = focus->inputMethodQuery(Qt::ImCursorRectangle);
        if (cursor.isValid() && focus->testAttribute(Qt::WA_InputMethodEnabled))
            place = cursor.toRect().bottomLeft();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, place, focus->mapToGlobal(place), key->modifiers());
        QApplication::sendEvent(focus, &request);
        // The press is consumed even if nothing accepted the request, so the control doesn't act
        // on it as well.
        return true;
    }
};

}  // namespace

void InstallContextMenuKey()
{
    // Makes later calls harmless; the application object must exist by the first one, as it
    // becomes the filter's parent.
    static ContextMenuKey* filter = nullptr;
    if (filter)
        return;
    filter = new ContextMenuKey(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace pemra
