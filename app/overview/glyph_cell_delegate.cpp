/*
 * Paints the overview's cells through a cache of finished pictures. paint finds the part behind an
 * index, empties the cache if the scale, pixel ratio, font or palette has changed, then looks the
 * cell up under a key of its content, state and size. A hit is copied to the screen; a miss is
 * painted by PaintCell into a picture at the origin, drawn and then kept. The check for changes
 * has to come before the look-up, because the key holds none of those four values. The cache and
 * what it was drawn with are mutable, since painting is const.
 */
#include "glyph_cell_delegate.h"

#include "glyph_list_model.h"
#include "glyph_pictures.h"
#include "kept_pictures.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace pemra {

namespace {

constexpr int kPadding = 4;
constexpr int kTextGap = 3;
const QColor kGapColour(0xC0, 0x20, 0x20);
const QColor kGapBackground(0xFF, 0xE8, 0xE8);
const QColor kFrame(0xA0, 0xA0, 0xA0);

}  // namespace

GlyphCellDelegate::GlyphCellDelegate(const GlyphListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

// The + 2 leaves a pixel on either side of the picture for its frame, and two text lines follow
// below. For a glyph of 5 x 8 dots at scale 3 and a font 16 pixels high, the height is 24 + 2 + 3
// + 32 = 61, or 69 with the padding.
QSize GlyphCellDelegate::CellSize(const QFont& font) const
{
    const QFontMetrics metrics(font);
    // Room for a name of about seven characters under even the smallest picture.
    const int width = std::max(GlyphPattern::kColumns * m_scale + 2, metrics.horizontalAdvance(QStringLiteral("MMMMMMM")));
    const int height = GlyphPattern::kRows * m_scale + 2 + kTextGap + 2 * metrics.height();
    return {width + 2 * kPadding, height + 2 * kPadding};
}

// Centres the picture across the padded cell and starts it one pixel down, which leaves the frame
// its top row. In a cell 68 wide at x 0, a picture 15 wide starts at 4 + (60 - 15) / 2 = 26.
QRect GlyphCellDelegate::PictureRect(const QRect& cell) const
{
    const QRect inside = cell.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QSize size(GlyphPattern::kColumns * m_scale, GlyphPattern::kRows * m_scale);
    return {QPoint(inside.left() + (inside.width() - size.width()) / 2, inside.top() + 1), size};
}

QSize GlyphCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return CellSize(option.font);
}

void GlyphCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ListingPart* part = m_model.Part(index);
    // A row that the model no longer has gives a null part, and a cell of no size has nothing to
    // keep.
    if (!part || option.rect.isEmpty())
        return;
    const qreal pixelRatio = painter->device()->devicePixelRatioF();
    KeepPicturesFor(option, pixelRatio);
    const QByteArray key = CellKey(*part, option);
    // The cache owns this picture and a later insert may delete it, so it is drawn at once and the
    // pointer is not held.
    if (const QPixmap* kept = m_cells.object(key)) {
        DrawInStrips(*painter, option.rect.topLeft(), *kept);
        return;
    }
    std::unique_ptr<QPixmap> picture = PaintedPicture(option.rect.size(), pixelRatio, [&](QPainter& cellPainter) {
        // Painted at the origin because the picture is reused wherever the cell scrolls to: its
        // position is not in the key.
        QStyleOptionViewItem atOrigin = option;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        PaintCell(&cellPainter, atOrigin, index, *part);
    });
    // Drawn before it is inserted: the cache takes ownership and deletes a picture at once if its
    // cost is above the whole limit. The cost is four bytes per device pixel, so a 68 x 69 cell at
    // pixel ratio 1 costs 18768 and about 890 of them fit.
    DrawInStrips(*painter, option.rect.topLeft(), *picture);
    const qsizetype bytes = static_cast<qsizetype>(picture->width()) * picture->height() * 4;
    m_cells.insert(key, picture.release(), bytes);
}

void GlyphCellDelegate::KeepPicturesFor(const QStyleOptionViewItem& option, qreal pixelRatio) const
{
    // The colour group in use is part of each cell's key; the palette's colours are not.
    if (m_picturesScale == m_scale && m_picturesPixelRatio == pixelRatio && m_picturesFont == option.font &&
        m_picturesPalette == option.palette)
        return;
    // The remembered pixel ratio starts at 0, which matches no real one, so the first call also
    // comes here and fills in the four values.
    m_cells.clear();
    m_picturesScale = m_scale;
    m_picturesPixelRatio = pixelRatio;
    m_picturesFont = option.font;
    m_picturesPalette = option.palette;
}

// The key is the fixed part followed by the name's bytes. The name's length needs no field of its
// own, as the fixed part has the same size in each key and the name is all that follows it.
QByteArray GlyphCellDelegate::CellKey(const ListingPart& part, const QStyleOptionViewItem& option)
{
    // Written whole, padding included, so that equal cells have equal keys.
    struct Fixed {
        std::int64_t number;  // the glyph's offset, or the gap's number of lines
        std::uint32_t state;
        std::uint32_t features;
        std::int32_t width;
        std::int32_t height;
        std::uint8_t group;
        // Tells a glyph from a gap: an unnamed blank glyph at offset 12 and a gap of 12 lines both
        // have 12 as their number.
        std::uint8_t glyph;
        std::array<std::uint8_t, GlyphPattern::kColumns> bytes;
    } fixed;
    // Clears the padding bytes too, which assigning the members would leave undefined. Keys are
    // compared byte by byte, so leftovers there would make equal cells miss each other's picture.
    std::memset(&fixed, 0, sizeof fixed);
    fixed.number = part.glyph ? part.glyph->offset : static_cast<std::int64_t>(part.lineCount);
    fixed.state = static_cast<std::uint32_t>(option.state);
    fixed.features = static_cast<std::uint32_t>(option.features);
    fixed.width = option.rect.width();
    fixed.height = option.rect.height();
    fixed.group = static_cast<std::uint8_t>(option.palette.currentColorGroup());
    if (part.glyph) {
        fixed.glyph = 1;
        std::copy(part.glyph->bytes.begin(), part.glyph->bytes.end(), fixed.bytes.begin());
    }
    const std::size_t nameBytes = part.glyph ? part.glyph->name.size() : 0;
    // May start uninitialised because the two copies below fill it exactly.
    QByteArray key(static_cast<qsizetype>(sizeof fixed + nameBytes), Qt::Uninitialized);
    std::memcpy(key.data(), &fixed, sizeof fixed);
    if (nameBytes > 0)
        std::memcpy(key.data() + sizeof fixed, part.glyph->name.data(), nameBytes);
    return key;
}

void GlyphCellDelegate::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                  const ListingPart& part) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    // The hint, pens, brush and font set below are undone by restore at the end, so the caller's
    // painter comes back as it was.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect cell = option.rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRect picture = PictureRect(option.rect);
    const QPoint pictureAt = picture.topLeft();
    const QRect frame = picture.adjusted(-1, -1, 0, 0);  // a one-pixel frame just outside

    const bool selected = option.state & QStyle::State_Selected;
    // The inactive group is not used for the texts: they keep their normal colours when the window
    // loses focus.
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor textColour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dimColour = textColour;
    dimColour.setAlphaF(0.6f);

    QString name;
    QString detail;
    if (part.glyph) {
        PaintGlyph(*painter, pictureAt, part.glyph->bytes, m_scale);
        painter->setPen(kFrame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        name = ShownGlyphName(part.glyph->name);
        detail = QString::number(part.glyph->offset);
    } else {
        // The hatch brush paints only its lines, so the background has to be filled first.
        painter->fillRect(picture, kGapBackground);
        painter->fillRect(picture, QBrush(kGapColour, Qt::BDiagPattern));
        painter->setPen(kGapColour);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        name = QString::fromUtf8("iné riadky");
        detail = LineCountText(part.lineCount);
    }

    const QFontMetrics metrics(option.font);
    // QRect's bottom() is the last row inside the picture, hence the + 1 before the gap.
    QRect text(cell.left(), picture.bottom() + 1 + kTextGap, cell.width(), metrics.height());
    painter->setFont(option.font);
    painter->setPen(part.glyph ? textColour : (selected ? textColour : kGapColour));
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(name, Qt::ElideRight, text.width()));
    text.translate(0, metrics.height());
    painter->setPen(part.glyph ? dimColour : (selected ? textColour : kGapColour));
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(detail, Qt::ElideRight, text.width()));
    painter->restore();
}

}  // namespace pemra
