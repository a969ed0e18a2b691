#include "status_line.h"

#include "editor_state.h"

#include <QLabel>
#include <QStatusBar>

#include <algorithm>

namespace pemra {

namespace {

// Dark enough to read on the light window background, and more than colour: it has its own words.
const QColor kWarningColour(0xB0, 0x00, 0x00);

}  // namespace

QString BytesText(std::size_t count)
{
    if (count == 1)
        return QString::fromUtf8("1 bajt");
    if (count >= 2 && count <= 4)
        return QString::fromUtf8("%1 bajty").arg(count);
    return QString::fromUtf8("%1 bajtov").arg(count);
}

StatusLine::StatusLine(QStatusBar* bar, EditorState& state)
    : QObject(bar), m_bar(bar), m_state(state), m_tally(state.CodeListing()), m_name(new QLabel(bar)),
      m_counts(new QLabel(bar)), m_pastLimit(new QLabel(bar))
{
    m_name->setObjectName(QStringLiteral("StatusName"));
    m_counts->setObjectName(QStringLiteral("StatusCounts"));
    m_pastLimit->setObjectName(QStringLiteral("StatusPastLimit"));
    // A long finding must not widen the fixed window; it is cut, and the tooltip holds it all.
    m_name->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette warning = m_pastLimit->palette();
    warning.setColor(QPalette::WindowText, kWarningColour);
    m_pastLimit->setPalette(warning);
    m_pastLimit->hide();
    // The last text of the line keeps off the window's edge, as the first does.
    m_counts->setContentsMargins(0, 0, 4, 0);
    m_pastLimit->setContentsMargins(0, 0, 4, 0);
    bar->addWidget(m_name, 1);
    bar->addPermanentWidget(m_counts);
    bar->addPermanentWidget(m_pastLimit);
    m_tally.SetChanged([this] { Refresh(); });
    Refresh();
}

QString StatusLine::CountsText() const
{
    const std::int64_t left = std::max<std::int64_t>(0, ListingTally::kLastByteOffset + 1 - m_state.CurrentOffset());
    return QString::fromUtf8("Znakov: %1   Bajtov: %2   Do 255 zostáva: %3")
        .arg(m_tally.Glyphs())
        .arg(m_tally.TableBytes())
        .arg(left);
}

QString StatusLine::PastLimitText() const
{
    if (m_tally.BytesPastLimit() == 0)
        return {};
    return QString::fromUtf8("%1 za hranicou 255").arg(BytesText(m_tally.BytesPastLimit()));
}

void StatusLine::Refresh()
{
    m_counts->setText(CountsText());
    const QString past = PastLimitText();
    // Bold from its first text on: a bold face is one font more to load, and most listings
    // never reach the limit.
    if (!past.isEmpty() && !m_pastLimit->font().bold()) {
        QFont bold = m_pastLimit->font();
        bold.setBold(true);
        m_pastLimit->setFont(bold);
    }
    m_pastLimit->setText(past);
    m_pastLimit->setVisible(!past.isEmpty());
}

void StatusLine::ShowNameFinding(const QString& text)
{
    m_name->setText(text);
    m_name->setToolTip(text);
}

}  // namespace pemra
