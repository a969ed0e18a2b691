#include "keyboard_return.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace pemra {

KeyboardReturn::KeyboardReturn(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != m_mainWindow && widget->windowType() != Qt::Popup) {
            QWidget* active = QApplication::activeWindow();
            // Shown again (a minimised window restored): the latest showing counts.
            std::erase_if(m_shownOver, [widget](const auto& shown) { return !shown.first || shown.first == widget; });
            if (active != widget)
                m_shownOver.emplace_back(widget, active);
        }
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != m_mainWindow) {
            // A popup (a menu, a completion list) never takes the keyboard from its window, but
            // one still open when a dialog closes holds the return back until it closes too.
            if (widget->windowType() != Qt::Popup) {
                m_owed = true;
                NoteClosed(widget);
            }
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
    if (focus && focus->isVisible())
        return;
    for (QWidget* window : {m_returnTo.data(), m_mainWindow.data()}) {
        if (window && window->isVisible() && !window->isMinimized()) {
            window->activateWindow();
            return;
        }
    }
}

void KeyboardReturn::NoteClosed(const QWidget* window)
{
    m_returnTo = nullptr;
    for (const auto& [shown, over] : m_shownOver) {
        if (shown == window)
            m_returnTo = over;
    }
    // Hidden, it no longer counts among the windows shown, nor do windows gone since.
    std::erase_if(m_shownOver, [window](const auto& shown) { return !shown.first || shown.first == window; });
}

}  // namespace pemra
