#pragma once

#include <QWidget>

namespace pemra {

// The 5 x 8 grid's group: a plain widget over the grid's place that holds the boxes, drawn by
// nothing of its own, which a screen reader meets as the group "Mriežka 5 × 8" around the 40
// boxes "Bod stĺpec C, riadok R" (columns 1 to 5 from the left, rows 1 to 8 from the top).
class GridGroup : public QWidget {
public:
    GridGroup(QWidget* area, QRect place);
};

// The accessible name of the box of a cell (column cell / 8, row cell % 8).
QString CellBoxName(int cell);

}  // namespace pemra
