/*
 * Makes the container of the grid's check boxes a named group for screen readers, and words each
 * cell's position. GroupFactory answers for a GridGroup alone; its null for other objects leaves
 * them to Qt's other factories.
 */
#include "grid_group.h"

#include "glyph_pattern.h"

#include <QAccessibleWidget>

namespace pemra {

namespace {

QAccessibleInterface* GroupFactory(const QString& className, QObject* object)
{
    // The group has no meta-object of its own: it comes as a plain widget.
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    if (auto* group = dynamic_cast<GridGroup*>(static_cast<QWidget*>(object)))
        return new QAccessibleWidget(group, QAccessible::Grouping, group->accessibleName());
    return nullptr;
}

}  // namespace

GridGroup::GridGroup(QWidget* area, QRect place) : QWidget(area)
{
    // A static is initialised once, so further groups do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&GroupFactory);
        return true;
    }();
    (void)installed;
    setObjectName("Mriezka");
    setAccessibleName(QString::fromUtf8("Mriežka 5 × 8"));
    setGeometry(place);
    setFocusPolicy(Qt::NoFocus);
}

QString CellBoxName(int cell)
{
    // Counted from 1: with 8 rows, cell 10 is column 2, row 3.
    return QString::fromUtf8("Bod stĺpec %1, riadok %2")
        .arg(cell / GlyphPattern::kRows + 1)
        .arg(cell % GlyphPattern::kRows + 1);
}

}  // namespace pemra
