#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pemra {

// A frame in the palette's highlight colour around a listing view while the view has the
// keyboard's focus: the style draws none around a scroll area, and its cursor blinks off half
// the time. It is a ring just outside the view, in the gap the window leaves around it, so the
// view itself looks as designed; it lets the mouse through. A view without a parent has none.
// Lives as long as the view, of which it is a child.
class ListingFocusFrame : public QObject {
public:
    explicit ListingFocusFrame(QWidget* view);
    ~ListingFocusFrame() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();  // the view's place, and the ring around it

    QWidget* m_view;
    QPointer<QWidget> m_ring;  // in the view's parent, made when first wanted
};

}  // namespace pemra
