#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <array>

namespace pemra {

// A scroll bar that repaints only when what it shows changes. Following the end of a long
// listing moves the bar's range and value by a few lines at each Generuj, which leaves the
// slider on the same pixels; Qt's bar repaints itself, and the widgets behind it, all the same.
class ListingScrollBar : public QScrollBar {
public:
    ListingScrollBar(Qt::Orientation orientation, QWidget* parent);

    // The changes made while one lives are shown as one, at its end: setting a range and then
    // a value passes through a look that is never on screen.
    class Changes {
    public:
        explicit Changes(ListingScrollBar& bar);
        ~Changes();
        Changes(const Changes&) = delete;
        Changes& operator=(const Changes&) = delete;

    private:
        ListingScrollBar& m_bar;
    };

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style paints from: where each part of the bar is and the states it draws.
    struct Look {
        std::array<QRect, 8> parts;
        QStyle::State state;
        QStyle::SubControls active;
        bool empty = false;  // nothing to scroll: a style may draw the bar disabled
        bool atStart = false;
        bool atEnd = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look CurrentLook() const;
    // Whether the two looks differ only in where the slider is, and so the pages beside it.
    static bool SameButForTheSlider(const Look& a, const Look& b);
    void ShowChange(SliderChange change);

    // As of the last paint, or of the last change that asked for one: what the screen shows
    // once the repaints asked for are done.
    Look m_shown;
    bool m_known = false;
    int m_openChanges = 0;
    bool m_changed = false;  // while changes are open
};

}  // namespace pemra
