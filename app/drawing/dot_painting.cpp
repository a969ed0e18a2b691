#include "dot_painting.h"

#include "glyph_previews.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <cstdlib>

namespace pemra {

DotPainter::DotPainter(QWidget* preview, std::function<bool(int dot)> dotIsOn)
    : QObject(preview), m_preview(preview), m_dotIsOn(std::move(dotIsOn))
{
    m_preview->setCursor(Qt::CrossCursor);
    // Drawing takes the keyboard from a text field, so that Ctrl+Z then takes back the stroke
    // and not the typing; Tab still passes the preview by.
    m_preview->setFocusPolicy(Qt::ClickFocus);
    m_preview->installEventFilter(this);
}

bool DotPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_preview)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Press(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (Painting() && !(mouse->buttons() & m_button))
            EndStroke();  // the release went elsewhere
        else if (Painting())
            Move(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        Release(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::ContextMenu: {
        // The right button paints; only the keyboard's menu key asks for the menu directly.
        auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() != QContextMenuEvent::Mouse && !Painting())
            emit MenuRequested(m_preview->mapToGlobal(m_preview->rect().center()));
        return true;
    }
    case QEvent::Hide:
        EndStroke();
        return false;
    default:
        return false;
    }
}

void DotPainter::Press(QMouseEvent* event)
{
    if (Painting())
        return;  // a second button while painting
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const QPoint position = event->position().toPoint();
    if (button == Qt::RightButton && (event->modifiers() & Qt::ShiftModifier)) {
        emit MenuRequested(event->globalPosition().toPoint());
        return;
    }
    const std::optional<int> pressed = DotAt(m_preview->size(), position);
    if (!pressed)
        return;  // outside the dots nothing happens
    const int dot = *pressed;
    m_button = button;
    m_on = button == Qt::LeftButton ? !m_dotIsOn(dot) : false;
    m_changedAny = false;
    m_leftFirstDot = false;
    m_firstDot = dot;
    m_last = position;
    emit StrokeStarted();
    PaintTo(position);
}

void DotPainter::Move(QPoint position)
{
    PaintTo(position);
}

void DotPainter::Release(QMouseEvent* event)
{
    if (!Painting() || event->button() != m_button)
        return;
    PaintTo(event->position().toPoint());
    const bool menu = m_button == Qt::RightButton && !m_changedAny && !m_leftFirstDot;
    EndStroke();
    if (menu)
        emit MenuRequested(event->globalPosition().toPoint());
}

void DotPainter::EndStroke()
{
    if (!Painting())
        return;
    m_button = Qt::NoButton;
    emit StrokeEnded();
}

void DotPainter::PaintTo(QPoint position)
{
    // Every pixel of the line, so no dot between two far points is skipped; points outside
    // the preview map to no dot.
    const QPoint from = m_last;
    const QPoint delta = position - from;
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    QList<int> changed;
    int previous = -2;
    for (int step = 0; step <= steps; ++step) {
        const QPoint point = steps == 0 ? position
                                        : from + QPoint(qRound(delta.x() * double(step) / steps),
                                                        qRound(delta.y() * double(step) / steps));
        const int dot = DotAt(m_preview->size(), point).value_or(-1);
        if (dot == previous)
            continue;
        previous = dot;
        if (dot != m_firstDot)
            m_leftFirstDot = true;
        if (dot >= 0 && m_dotIsOn(dot) != m_on && !changed.contains(dot))
            changed.append(dot);
    }
    m_last = position;
    if (!changed.isEmpty()) {
        m_changedAny = true;
        emit DotsPainted(changed, m_on);
    }
}

}  // namespace pemra
