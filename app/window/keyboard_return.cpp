#include "keyboard_return.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace pemra {

KeyboardReturn::KeyboardReturn(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != m_mainWindow) {
            // A popup (a menu, a completion list) never takes the keyboard from its window, but
            // one still open when a dialog closes holds the return back until it closes too.
            if (widget->windowType() != Qt::Popup)
                m_owed = true;
            if (m_owed && !m_pending) {
                m_pending = true;
                // Once the window system has had its say about who has the keyboard now.
                QTimer::singleShot(0, this, &KeyboardReturn::ReturnIfUnfocused);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardReturn::ReturnIfUnfocused()
{
    m_pending = false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;  // owed still: given when that window closes
    m_owed = false;
    // A hidden window may still be named as having the keyboard until the window system says
    // otherwise; it has not got it.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!m_mainWindow || !m_mainWindow->isVisible() || m_mainWindow->isMinimized() || (focus && focus->isVisible()))
        return;
    m_mainWindow->activateWindow();
}

}  // namespace pemra
