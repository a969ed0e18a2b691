/*
 * Frames a view by filtering its events: gaining focus makes the ring if needed, then places and
 * shows it, losing focus or being hidden hides it, and a move or resize places it again. The ring
 * is a sibling of the view, so both use the same coordinates. The parent may delete it first,
 * which clears the guarded pointer, hence the null checks.
 */
#include "listing_focus_frame.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace pemra {

namespace {

constexpr int kFrameWidth = 2;

class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent)
    {
        setObjectName("FocusFrame");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal half = kFrameWidth / 2.0;
        // The pen straddles its path, so the rectangle is inset by half the width, 1 pixel for a
        // width of 2, or the stroke would be clipped.
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
};

}  // namespace

ListingFocusFrame::ListingFocusFrame(QWidget* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
}

ListingFocusFrame::~ListingFocusFrame()
{
    delete m_ring.data();
}

bool ListingFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!m_ring && m_view->parentWidget())
            m_ring = new FocusRing(m_view->parentWidget());
        Follow();
        if (m_ring)
            m_ring->show();
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (m_ring)
            m_ring->hide();
        break;
    case QEvent::ParentChange:
        // It belongs to the former parent; the next FocusIn makes one in the new.
        delete m_ring.data();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        Follow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ListingFocusFrame::Follow()
{
    if (!m_ring)
        return;
    const QRect around = m_view->geometry().adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
    m_ring->setGeometry(around);
    const QRect inside = m_ring->rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    // A view of 100 by 50 gives a ring of 104 by 54 with a hole of 100 by 50 at (2, 2).
    m_ring->setMask(QRegion(m_ring->rect()).subtracted(QRegion(inside)));
    m_ring->stackUnder(m_view);
}

}  // namespace pemra
