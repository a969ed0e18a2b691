#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace pemra {

// Gives the keyboard back when another window of the editor (a box, a file dialog, a tool
// window) is closed and no window has the keyboard then: to the window that had it when the
// closed one was shown (the overview, when a box came up over it), or else to the main window.
// A window manager does that itself, but not always before the editor looks; without one the
// keyboard would stay with nobody, and the window's keys would wait for a click.
class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QWidget* mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnIfUnfocused();
    // The window the keyboard goes back to when `window`, now hidden, was the last to close.
    void NoteClosed(const QWidget* window);

    QPointer<QWidget> m_mainWindow;
    // Each window shown and not hidden since, with the window that had the keyboard as it was
    // shown.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> m_shownOver;
    QPointer<QWidget> m_returnTo;
    bool m_owed = false;     // a window closed, and the keyboard's place is not known yet
    bool m_pending = false;  // a look is posted
};

}  // namespace pemra
