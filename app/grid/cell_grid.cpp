#include "cell_grid.h"

#include "grid_group.h"
#include "keyboard_road.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QWidget>

namespace pemra {

CellGrid::CellGrid(QWidget* area, QObject* parent) : QObject(parent)
{
    // The boxes in their group, which a screen reader meets as "Mriežka 5 × 8", at their
    // designed places in the area.
    m_group = new GridGroup(area, QRect(24, 48, 16 * 4 + 17, 16 * 7 + 17));
    for (int n = 1; n <= GlyphPattern::kCells; ++n) {
        const int cell = n - 1;
        QCheckBox* box = new QCheckBox(m_group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        box->setGeometry(16 * (cell / 8), 16 * (cell % 8), 17, 17);
        box->setAccessibleName(CellBoxName(cell));
        m_boxes[static_cast<std::size_t>(cell)] = box;
        // toggled fires for a click, Space and setChecked; Show blocks it.
        connect(box, &QCheckBox::toggled, this, [this, cell](bool checked) { emit CellSwitched(cell, checked); });
    }
}

void CellGrid::Show(const GlyphPattern& pattern)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        QCheckBox* box = Box(cell);
        if (box->isChecked() != pattern.Cell(cell)) {
            const QSignalBlocker blocker(box);
            box->setChecked(pattern.Cell(cell));
        }
    }
}

QWidget* CellGrid::ChainFocus() const
{
    QWidget* previous = m_boxes[0];
    for (std::size_t i = 1; i < m_boxes.size(); ++i) {
        QWidget::setTabOrder(previous, m_boxes[i]);
        previous = m_boxes[i];
    }
    return previous;
}

void CellGrid::TakeKeys(std::vector<QAbstractButton*> buttons, QObject* window) const
{
    new KeyboardRoad(m_boxes, GlyphPattern::kRows, std::move(buttons), window);
}

}  // namespace pemra
