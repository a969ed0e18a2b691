#include "listing_focus_frame.h"

#include <QEvent>
#include <QPainter>

namespace pemra {

namespace {

constexpr int kFrameWidth = 2;

}  // namespace

ListingFocusFrame::ListingFocusFrame(QWidget* view) : QWidget(view->parentWidget()), m_view(view)
{
    setObjectName("FocusFrame");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    view->installEventFilter(this);
}

bool ListingFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Follow();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            Follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListingFocusFrame::Follow()
{
    const QRect around = m_view->geometry().adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
    setGeometry(around);
    const QRect inside = rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    setMask(QRegion(rect()).subtracted(QRegion(inside)));
    stackUnder(m_view);
}

void ListingFocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(kFrameWidth / 2.0, kFrameWidth / 2.0, -kFrameWidth / 2.0,
                                             -kFrameWidth / 2.0));
}

}  // namespace pemra
