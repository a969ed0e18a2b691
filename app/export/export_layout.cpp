/*
 * Fills the format and layout combo boxes of the export and source dialogs and turns the chosen
 * item back into a byte order or a dialect. Each item carries a string, the layout's key or the
 * dialect's name, and both the settings and the lookups go by it, not by position.
 */
#include "export_layout.h"

#include <QComboBox>

namespace pemra {

namespace {

// The keys end up in users' settings, so a renamed key loses the stored choice. An order of
// nullopt leaves the layout to the dialect.
const LayoutChoice kLayouts[] = {
    {"", "podľa formátu", std::nullopt},
    {"col-lsb-top", "stĺpce, bit 0 hore (ako RETLW)", ByteOrder::ColumnLsbTop},
    {"col-msb-top", "stĺpce, bit 7 hore", ByteOrder::ColumnMsbTop},
    {"row-msb-left", "riadky, bit 7 vľavo", ByteOrder::RowMsbLeft},
    {"row-lsb-left", "riadky, bit 0 vľavo", ByteOrder::RowLsbLeft},
};

}  // namespace

std::span<const LayoutChoice> LayoutChoices()
{
    return kLayouts;
}

void AddLayoutChoices(QComboBox* combo)
{
    for (const LayoutChoice& choice : kLayouts)
        combo->addItem(QString::fromUtf8(choice.text), QString::fromLatin1(choice.key));
}

void AddDialectChoices(QComboBox* combo, std::span<const Dialect> dialects, bool readers)
{
    for (const Dialect& dialect : dialects) {
        if (readers ? !dialect.read : !dialect.write)
            continue;
        const QString name = QString::fromUtf8(dialect.name.data(), static_cast<qsizetype>(dialect.name.size()));
        combo->addItem(name, name);
        // Must follow addItem, as count() - 1 is the item just added. ExportDialog also shows this
        // tooltip text as its summary.
        combo->setItemData(combo->count() - 1,
                           QString::fromUtf8(dialect.summary.data(), static_cast<qsizetype>(dialect.summary.size())),
                           Qt::ToolTipRole);
    }
}

void ChooseByKey(QComboBox* combo, const QString& key)
{
    // An unknown key gives -1 and the present choice stays.
    if (const int index = combo->findData(key); index >= 0)
        combo->setCurrentIndex(index);
}

std::optional<ByteOrder> ChosenOrder(const QComboBox* combo)
{
    const QString key = combo->currentData().toString();
    for (const LayoutChoice& choice : kLayouts) {
        if (key == QString::fromLatin1(choice.key))
            return choice.order;
    }
    return std::nullopt;
}

// The result points into the caller's span, so it lasts only as long as those dialects do. It is
// null when no name matches.
const Dialect* ChosenDialect(const QComboBox* combo, std::span<const Dialect> dialects)
{
    const QByteArray name = combo->currentData().toString().toUtf8();
    for (const Dialect& dialect : dialects) {
        if (dialect.name == std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
            return &dialect;
    }
    return nullptr;
}

}  // namespace pemra
