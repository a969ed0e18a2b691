#include "glyph_list_model.h"

#include "cp1250.h"

namespace pemra {

namespace {

constexpr std::size_t kShownNameBytes = 64;
constexpr std::size_t kToolTipNameBytes = 200;

QString NameCut(const Text& name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return DecodeCp1250ForDisplay(name);
    return DecodeCp1250ForDisplay(std::string_view(name).substr(0, bytes)) + QChar(0x2026);
}

QString OffsetText(std::int32_t offset)
{
    return QString::number(offset) + QStringLiteral(" (0x") +
           QString::number(static_cast<std::uint32_t>(offset), 16).toUpper().rightJustified(2, QLatin1Char('0')) +
           QLatin1Char(')');
}

QString LineRange(const ListingPart& part)
{
    if (part.lineCount == 1)
        return QString::fromUtf8("riadok %1").arg(part.firstLine + 1);
    return QString::fromUtf8("riadky %1–%2").arg(part.firstLine + 1).arg(part.EndLine());
}

}  // namespace

QString ShownGlyphName(const Text& name)
{
    return NameCut(name, kShownNameBytes);
}

QString LineCountText(std::size_t lines)
{
    if (lines == 1)
        return QString::fromUtf8("1 riadok");
    if (lines >= 2 && lines <= 4)
        return QString::fromUtf8("%1 riadky").arg(lines);
    return QString::fromUtf8("%1 riadkov").arg(lines);
}

GlyphListModel::GlyphListModel(GlyphReader& reader, QObject* parent)
    : QAbstractListModel(parent), m_reader(reader), m_rows(static_cast<int>(reader.PartCount()))
{
    m_reader.AddObserver(this);
}

GlyphListModel::~GlyphListModel()
{
    m_reader.RemoveObserver(this);
}

const ListingPart* GlyphListModel::Part(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows || static_cast<std::size_t>(index.row()) >= m_reader.PartCount())
        return nullptr;
    return &m_reader.Part(static_cast<std::size_t>(index.row()));
}

int GlyphListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant GlyphListModel::data(const QModelIndex& index, int role) const
{
    const ListingPart* part = Part(index);
    if (!part)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return part->glyph ? ShownGlyphName(part->glyph->name)
                           : QString::fromUtf8("Nie je znak (%1)").arg(LineCountText(part->lineCount));
    case Qt::AccessibleDescriptionRole:
        if (part->glyph)
            return QString::fromUtf8("Offset %1, %2").arg(OffsetText(part->glyph->offset), LineRange(*part));
        return QString::fromUtf8("%1 výpisu nie je znak v tvare, aký píše editor").arg(LineRange(*part));
    case Qt::ToolTipRole:
        if (part->glyph) {
            return QString::fromUtf8("%1\nOffset %2\n%3")
                .arg(NameCut(part->glyph->name, kToolTipNameBytes), OffsetText(part->glyph->offset), LineRange(*part));
        }
        return QString::fromUtf8("%1 výpisu nie je znak v tvare, aký píše editor").arg(LineRange(*part));
    default:
        return {};
    }
}

void GlyphListModel::PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted)
{
    // The reader has already changed: rows below m_rows are always parts it has, so a view
    // asking between the two steps gets the new parts.
    const int row = static_cast<int>(first);
    const int common = static_cast<int>(std::min(removed, inserted));
    if (removed > inserted) {
        beginRemoveRows({}, row + common, row + static_cast<int>(removed) - 1);
        m_rows -= static_cast<int>(removed - inserted);
        endRemoveRows();
    } else if (inserted > removed) {
        beginInsertRows({}, row + common, row + static_cast<int>(inserted) - 1);
        m_rows += static_cast<int>(inserted - removed);
        endInsertRows();
    }
    if (common > 0)
        emit dataChanged(index(row), index(row + common - 1));
}

void GlyphListModel::PartsReset()
{
    beginResetModel();
    m_rows = static_cast<int>(m_reader.PartCount());
    endResetModel();
}

}  // namespace pemra
