#pragma once

#include <QWidget>

namespace pemra {

// A frame in the palette's highlight colour around a listing view while the view has the
// keyboard's focus: the style draws none around a scroll area, and its cursor blinks off half
// the time. It is a ring just outside the view, in the gap the window leaves around it, so the
// view itself looks as designed; it lets the mouse through.
class ListingFocusFrame : public QWidget {
public:
    explicit ListingFocusFrame(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow();  // the view's place, and the ring around it

    QWidget* m_view;
};

}  // namespace pemra
