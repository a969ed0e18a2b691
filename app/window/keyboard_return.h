#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pemra {

// Gives the keyboard back to the main window when another window of the editor (a box, a file
// dialog, a tool window) is closed and no window has the keyboard then. A window manager does
// that itself; without one the keyboard would stay with nobody, and the window's keys would wait
// for a click.
class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QWidget* mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnIfUnfocused();

    QPointer<QWidget> m_mainWindow;
    bool m_owed = false;     // a window closed, and the keyboard's place is not known yet
    bool m_pending = false;  // a look is posted
};

}  // namespace pemra
