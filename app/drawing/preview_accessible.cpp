/*
 * Puts a glyph's dots into Slovak sentences and hands them to screen readers through Qt's
 * accessibility layer. Once the factory is registered, Qt offers it objects that need an
 * interface; it wraps a PreviewImage and answers null for other objects. The interface keeps no
 * words of its own: each query reads the widget's current picture, so the description follows what
 * was last painted.
 */
#include "preview_accessible.h"

#include "glyph_previews.h"

#include <QAccessibleWidget>
#include <QStringList>

namespace pemra {

namespace {

// Cells are stored column by column, so a row is gathered by stepping kRows cells at a time: row 2
// of column 1 is cell kRows + 2. Spoken numbers start at 1, so row 2 with columns 0 and 2 lit, and
// at least one other dark, gives "Riadok 3: body 1, 3".
QString RowWords(const GlyphPattern& pattern, int row)
{
    QStringList lit;
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        if (pattern.Cell(column * GlyphPattern::kRows + row))
            lit << QString::number(column + 1);
    }
    const QString head = QString::fromUtf8("Riadok %1: ").arg(row + 1);
    if (lit.isEmpty())
        return head + QString::fromUtf8("prázdny");
    if (lit.size() == GlyphPattern::kColumns)
        return head + QString::fromUtf8("všetky body");
    return head + (lit.size() == 1 ? QString::fromUtf8("bod ") : QString::fromUtf8("body ")) + lit.join(", ");
}

class PreviewAccessible : public QAccessibleWidget {
public:
    explicit PreviewAccessible(PreviewImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* image = static_cast<const PreviewImage*>(widget());
        switch (t) {
        // A name set on the widget itself wins over the two built-in ones.
        case QAccessible::Name:
            if (!image->accessibleName().isEmpty())
                return image->accessibleName();
            return image->Picture().PaintedKind() == PreviewKind::Large
                       ? QString::fromUtf8("Zväčšený náhľad znaku")
                       : QString::fromUtf8("Náhľad znaku v skutočnej veľkosti");
        // With nothing painted yet there is no pattern, and a default-constructed one is described
        // instead.
        case QAccessible::Description:
            return DescribeDrawing(image->Picture().PaintedPattern().value_or(GlyphPattern{}));
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* PreviewFactory(const QString& className, QObject* object)
{
    // The preview has no meta-object of its own: it comes as a plain widget.
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    // The cast to QWidget relies on the isWidgetType test above; the dynamic cast then picks out
    // the previews, which the class name cannot tell from other plain widgets.
    if (auto* image = dynamic_cast<PreviewImage*>(static_cast<QWidget*>(object)))
        return new PreviewAccessible(image);
    return nullptr;
}

}  // namespace

QString DescribeDrawing(const GlyphPattern& pattern)
{
    QStringList rows;
    bool any = false;
    for (int row = 0; row < GlyphPattern::kRows; ++row) {
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            any = any || pattern.Cell(column * GlyphPattern::kRows + row);
        rows << RowWords(pattern, row);
    }
    // A blank glyph gets one sentence instead of a list of empty rows.
    if (!any)
        return QString::fromUtf8("Prázdny znak, žiadny bod nesvieti.");
    return rows.join(QString::fromUtf8(". ")) + QLatin1Char('.');
}

void InstallPreviewAccessibility()
{
    // The static's initialiser runs on the first call only, so calling this for each preview
    // registers one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&PreviewFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace pemra
