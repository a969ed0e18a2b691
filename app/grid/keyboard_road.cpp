#include "keyboard_road.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>

#include <algorithm>

namespace pemra {

KeyboardRoad::KeyboardRoad(std::span<QCheckBox* const> grid, int rows, std::vector<QAbstractButton*> buttons,
                           QObject* parent)
    : QObject(parent), m_grid(grid.begin(), grid.end()), m_rows(rows), m_buttons(std::move(buttons))
{
    for (QCheckBox* box : m_grid)
        box->installEventFilter(this);
    for (QAbstractButton* button : m_buttons)
        button->installEventFilter(this);
}

bool KeyboardRoad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The number pad's keys count as the main ones; with any other modifier the key is not ours.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;

    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const auto button = std::find(m_buttons.begin(), m_buttons.end(), watched);
        if (button == m_buttons.end() || !(*button)->isEnabled())
            return false;
        // Held down, the key presses the button once, not once per repeat.
        if (!key->isAutoRepeat())
            (*button)->click();
        return true;
    }

    const auto box = std::find(m_grid.begin(), m_grid.end(), watched);
    if (box == m_grid.end())
        return false;
    return MoveInGrid(static_cast<int>(box - m_grid.begin()), key->key());
}

bool KeyboardRoad::MoveInGrid(int from, int key)
{
    const int columns = static_cast<int>(m_grid.size()) / m_rows;
    int column = from / m_rows;
    int row = from % m_rows;
    switch (key) {
    case Qt::Key_Up:
        row = std::max(row - 1, 0);
        break;
    case Qt::Key_Down:
        row = std::min(row + 1, m_rows - 1);
        break;
    case Qt::Key_Left:
        column = std::max(column - 1, 0);
        break;
    case Qt::Key_Right:
        column = std::min(column + 1, columns - 1);
        break;
    default:
        return false;
    }
    // At the grid's edge the focus stays where it is; the key is used up all the same.
    m_grid[static_cast<std::size_t>(column * m_rows + row)]->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace pemra
