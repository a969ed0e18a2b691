#pragma once

#include "glyph_pattern.h"

#include <QObject>

#include <array>
#include <span>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QWidget;

namespace pemra {

// The 5 x 8 grid of cell check boxes of the designed area, CheckBox1 .. CheckBox40 column by
// column from the top-left cell, 16 pixels apart. The boxes show the editor state's drawing
// (Show); a box the user switches, by a click or Space, asks for the change (CellSwitched).
// The arrow keys move the focus through the grid. A screen reader hears each box as
// "Bod stĺpec C, riadok R" inside the group "Mriežka 5 × 8".
class CellGrid : public QObject {
    Q_OBJECT

public:
    CellGrid(QWidget* area, QObject* parent);

    // Sets the boxes that differ from the drawing, without their signals: the state holds the
    // drawing already, and a box's own handler would make a step of each.
    void Show(const GlyphPattern& pattern);

    QCheckBox* Box(int cell) const { return m_boxes[static_cast<std::size_t>(cell)]; }
    std::span<QCheckBox* const> Boxes() const { return m_boxes; }
    // The group that holds the boxes, "Mriežka 5 × 8" to a screen reader; the boxes have no
    // menu of their own, so a request for one (the menu key, Shift+F10) reaches the group.
    QWidget* Group() const { return m_group; }

    // Chains the tab order through the boxes, cell by cell; the last box, which the rest of
    // the window's order follows.
    QWidget* ChainFocus() const;
    // The keyboard road through the grid: the arrows move, Space switches; Enter or Space also
    // press the buttons given.
    void TakeKeys(std::vector<QAbstractButton*> buttons, QObject* window) const;

signals:
    void CellSwitched(int cell, bool on);

private:
    QWidget* m_group = nullptr;
    std::array<QCheckBox*, GlyphPattern::kCells> m_boxes{};
};

}  // namespace pemra
