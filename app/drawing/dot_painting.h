#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class QMouseEvent;
class QWidget;

namespace pemra {

// Painting with the mouse on a preview. The left button sets the dot it presses on to the
// opposite of its state and paints that state onto every dot the pointer then crosses; the
// right button paints dots off. Moves are joined point to point, so a fast move skips no dot,
// and only dots inside the preview are painted. Releasing the button ends the stroke wherever
// the pointer is.
//
// A right click that turns no dot off, a right click with Shift, or the menu key while the
// preview has the keyboard asks for the context menu.
class DotPainter : public QObject {
    Q_OBJECT

public:
    // dotIsOn tells the state of a dot (0..39) as the editor holds it.
    DotPainter(QWidget* preview, std::function<bool(int dot)> dotIsOn);

    bool Painting() const { return m_button != Qt::NoButton; }
    // Ends a stroke in progress, as releasing the button would.
    void EndStroke();

signals:
    void StrokeStarted();
    // The dots that change, in the order the pointer reached them.
    void DotsPainted(const QList<int>& dots, bool on);
    void StrokeEnded();
    void MenuRequested(QPoint globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Press(QMouseEvent* event);
    void Move(QPoint position);
    void Release(QMouseEvent* event);
    // Paints the dots on the line from the last point to this one.
    void PaintTo(QPoint position);

    QWidget* m_preview;
    std::function<bool(int)> m_dotIsOn;
    Qt::MouseButton m_button = Qt::NoButton;
    bool m_on = false;
    bool m_changedAny = false;
    bool m_leftFirstDot = false;
    int m_firstDot = -1;
    QPoint m_last;
};

}  // namespace pemra
