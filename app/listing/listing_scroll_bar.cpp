#include "listing_scroll_bar.h"

#include <QStyleOptionSlider>

namespace pemra {

namespace {

// The parts of the bar whose places make up its look, in the order of Look::parts.
constexpr QStyle::SubControl kParts[] = {QStyle::SC_ScrollBarSlider,  QStyle::SC_ScrollBarAddPage,
                                         QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarGroove,
                                         QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                         QStyle::SC_ScrollBarFirst,   QStyle::SC_ScrollBarLast};
constexpr std::size_t kSlider = 0;
constexpr std::size_t kAddPage = 1;
constexpr std::size_t kSubPage = 2;
// How far a style's outline of the slider may reach beyond the slider's part.
constexpr int kOutline = 3;

}  // namespace

ListingScrollBar::ListingScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

ListingScrollBar::Changes::Changes(ListingScrollBar& bar) : m_bar(bar)
{
    ++m_bar.m_openChanges;
}

ListingScrollBar::Changes::~Changes()
{
    if (--m_bar.m_openChanges == 0 && m_bar.m_changed)
        m_bar.ShowChange(SliderValueChange);
}

ListingScrollBar::Look ListingScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    static_assert(std::size(kParts) == std::tuple_size_v<decltype(look.parts)>);
    for (std::size_t i = 0; i < std::size(kParts); ++i)
        look.parts[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, kParts[i], this);
    look.state = option.state;
    look.active = option.activeSubControls;
    look.empty = option.minimum == option.maximum;
    look.atStart = option.sliderPosition == option.minimum;
    look.atEnd = option.sliderPosition == option.maximum;
    return look;
}

void ListingScrollBar::sliderChange(SliderChange change)
{
    if (m_openChanges > 0)
        m_changed = true;
    else
        ShowChange(change);
}

void ListingScrollBar::ShowChange(SliderChange change)
{
    m_changed = false;
    const Look look = CurrentLook();
    if (m_known && look == m_shown)
        return;
    const bool onlyTheSliderMoved = m_known && SameButForTheSlider(look, m_shown);
    const QRect before = m_shown.parts[kSlider];
    m_shown = look;
    m_known = true;
    if (!onlyTheSliderMoved) {
        QScrollBar::sliderChange(change);  // repaints the whole bar
        return;
    }
    // The groove is drawn alike along its length: what differs lies where the slider was and
    // where it is now, with the slider's outline, which may reach a pixel beyond its part.
    const QRect moved = before.united(look.parts[kSlider]);
    if (orientation() == Qt::Vertical)
        update(QRect(0, moved.top() - kOutline, width(), moved.height() + 2 * kOutline));
    else
        update(QRect(moved.left() - kOutline, 0, moved.width() + 2 * kOutline, height()));
}

bool ListingScrollBar::SameButForTheSlider(const Look& a, const Look& b)
{
    Look aWithB = a;
    aWithB.parts[kSlider] = b.parts[kSlider];
    aWithB.parts[kAddPage] = b.parts[kAddPage];
    aWithB.parts[kSubPage] = b.parts[kSubPage];
    return aWithB == b;
}

void ListingScrollBar::paintEvent(QPaintEvent* event)
{
    m_shown = CurrentLook();
    m_known = true;
    QScrollBar::paintEvent(event);
}

}  // namespace pemra
