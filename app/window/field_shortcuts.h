#pragma once

#include <QObject>

class QWidget;

namespace pemra {

// Lets the window's own shortcuts win over the keys Qt's text fields take for themselves on
// this desktop (Ctrl+E is "end of line" in a field there, so Exportovať… never came while the
// name was being typed). The fields keep the usual editing keys: copy, cut, paste, undo, redo
// and select all.
class WindowShortcutsFirst : public QObject {
public:
    // Watches every text field of the window, as it has them now.
    explicit WindowShortcutsFirst(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

}  // namespace pemra
