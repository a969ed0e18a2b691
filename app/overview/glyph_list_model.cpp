/*
 * Presents the parts held by a GlyphReader as the rows of a flat list and follows the reader as
 * its observer. m_rows is the count the views have been told of; the reader changes first, so the
 * two differ until PartsChanged or PartsReset has announced the change. Part is the way from an
 * index to its part and checks both counts. A drag carries row numbers marked with this model's
 * address, and dropMimeData checks them and passes them to the move handler, leaving the rows
 * themselves alone.
 */
#include "glyph_list_model.h"

#include "cp1250.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

namespace pemra {

namespace {

constexpr std::size_t kShownNameBytes = 64;
// The rows of a drag inside one overview: the model's address, then the rows.
const char kRowsMimeType[] = "application/x-pemra-glyph-rows";
constexpr std::size_t kToolTipNameBytes = 200;

// Windows-1250 has one byte per character, so a cut at any byte leaves whole characters. With a
// limit of 64, a name of 64 bytes is shown whole and one of 65 as its first 64 and an ellipsis.
QString NameCut(const Text& name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return DecodeCp1250ForDisplay(name);
    return DecodeCp1250ForDisplay(std::string_view(name).substr(0, bytes)) + QChar(0x2026);
}

// Decimal, then hexadecimal with at least two digits: 10 gives "10 (0x0A)" and 300 gives "300
// (0x12C)". A negative offset shows its 32-bit pattern, so -1 ends in 0xFFFFFFFF.
QString OffsetText(std::int32_t offset)
{
    return QString::number(offset) + QStringLiteral(" (0x") +
           QString::number(static_cast<std::uint32_t>(offset), 16).toUpper().rightJustified(2, QLatin1Char('0')) +
           QLatin1Char(')');
}

// Lines are held counted from 0 and shown counted from 1.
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

// Slovak has one form for 1, another for 2 to 4 and a third for the rest, which takes in 0 and
// also 22.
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

// Uses the reader, which therefore has to outlive the model.
GlyphListModel::~GlyphListModel()
{
    m_reader.RemoveObserver(this);
}

// Both bounds are needed: after a removal the reader already has fewer parts while m_rows still
// counts the old rows, and after an insertion m_rows is the smaller one.
const ListingPart* GlyphListModel::Part(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows || static_cast<std::size_t>(index.row()) >= m_reader.PartCount())
        return nullptr;
    return &m_reader.Part(static_cast<std::size_t>(index.row()));
}

QModelIndex GlyphListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= m_rows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

// The list is flat, so a valid parent, being a row itself, has no rows below it.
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
            // One arg call fills the three markers in a single pass, so a name that contains %2 is
            // shown as it is and does not take in the offset.
            return QString::fromUtf8("%1\nOffset %2\n%3")
                .arg(NameCut(part->glyph->name, kToolTipNameBytes), OffsetText(part->glyph->offset), LineRange(*part));
        }
        return QString::fromUtf8("%1 výpisu nie je znak v tvare, aký píše editor").arg(LineRange(*part));
    default:
        return {};
    }
}

// Splits a replacement into rows that stay, which are only redrawn, and rows added or removed
// after them. With first 5, removed 3 and inserted 1, rows 6 to 7 are removed, m_rows falls by 2
// and row 5 is reported as changed.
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
    // Comes after the count has settled, since index() refuses rows at or beyond m_rows. With
    // nothing in common there is no last row to name.
    if (common > 0)
        emit dataChanged(index(row), index(row + common - 1));
}

void GlyphListModel::PartsReset()
{
    beginResetModel();
    m_rows = static_cast<int>(m_reader.PartCount());
    endResetModel();
}

// Drops are allowed on gaps and on the invalid index too, which stands for the space outside the
// cells; only glyphs can be dragged.
Qt::ItemFlags GlyphListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    const ListingPart* part = Part(index);
    if (part && part->glyph)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

Qt::DropActions GlyphListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList GlyphListModel::mimeTypes() const
{
    return {QString::fromLatin1(kRowsMimeType)};
}

// Writes the model's address and then each row, all as 64-bit numbers, in the order dropMimeData
// reads them. The address means something only within this process.
QMimeData* GlyphListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<quint64>(reinterpret_cast<quintptr>(this));
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.model() == this)
            out << static_cast<quint64>(index.row());
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRowsMimeType), bytes);
    return data;
}

bool GlyphListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    if (!data || !m_moveHandler)
        return false;
    QDataStream in(data->data(QString::fromLatin1(kRowsMimeType)));
    quint64 source = 0;
    in >> source;
    // Rows of another overview (another editor's) are not this listing's.
    if (in.status() != QDataStream::Ok || source != static_cast<quint64>(reinterpret_cast<quintptr>(this)))
        return false;
    std::vector<std::size_t> rows;
    while (!in.atEnd()) {
        quint64 dragged = 0;
        in >> dragged;
        // One row cut short or out of range refuses the whole drop, so the handler never gets part
        // of a selection.
        if (in.status() != QDataStream::Ok || dragged >= static_cast<quint64>(m_rows))
            return false;
        rows.push_back(static_cast<std::size_t>(dragged));
    }
    if (rows.empty())
        return false;
    // unique removes only neighbouring duplicates, so the rows are sorted first: 7, 3, 3 becomes
    // 3, 7. The handler thus gets ascending rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Dropped onto a cell: before it; between cells: before the row given; elsewhere: the end.
    std::size_t before = static_cast<std::size_t>(m_rows);
    if (parent.isValid() && parent.model() == this)
        before = static_cast<std::size_t>(parent.row());
    else if (row >= 0)
        before = std::min(static_cast<std::size_t>(row), before);
    // The move runs once the drag has ended, outside the view's own drop handling.
    QTimer::singleShot(0, this, [this, rows = std::move(rows), before]() mutable {
        // Asked again because the handler may have been replaced by an empty one since the drop.
        // The timer is tied to this model, so it does not fire once the model is destroyed.
        if (m_moveHandler)
            m_moveHandler(std::move(rows), before);
    });
    // Nothing was taken in: the view keeps the dragged rows, the handler moves them.
    return false;
}

}  // namespace pemra
