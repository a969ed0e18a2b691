#pragma once

#include <QObject>

#include <span>
#include <vector>

class QAbstractButton;
class QCheckBox;

namespace pemra {

// Lets the window be worked from the keyboard alone: Enter or Return presses a focused button,
// as Space does, and the arrow keys move the focus through the grid of cell check boxes (Space
// toggles the box in focus). The grid is given column by column, rows boxes to a column.
class KeyboardRoad : public QObject {
public:
    KeyboardRoad(std::span<QCheckBox* const> grid, int rows, std::vector<QAbstractButton*> buttons, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MoveInGrid(int from, int key);

    std::vector<QCheckBox*> m_grid;
    int m_rows;
    std::vector<QAbstractButton*> m_buttons;
};

}  // namespace pemra
