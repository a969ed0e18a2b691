/*
 * Tells the user, while a glyph's name is being typed, how the assembler would take it. NameField
 * re-encodes the text on each change, looks the name up among the earlier ones and passes what it
 * found to AdviseName, which weighs it into one level, one summary and the full details. The level
 * then sets the field's tint and icon, the details its tooltip, and the summary goes out in
 * SummaryChanged. BrokenNameQuestion and AskGenerateAnyway serve the moment of generating, when a
 * broken name needs the user's consent.
 */
#include "name_check.h"

#include "cp1250.h"
#include "editor_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace pemra {

namespace {

// Names of any length are shown cut to this many bytes.
constexpr std::size_t kShownNameLength = 40;

// A name of 40 bytes is shown whole; one of 41 shows the first 40 and an ellipsis. The cut is made
// on the bytes before decoding, which works because each Windows-1250 character is one byte.
QString ShownName(const Text& name)
{
    if (name.size() <= kShownNameLength)
        return DecodeCp1250ForDisplay(name);
    return DecodeCp1250ForDisplay(std::string_view(name).substr(0, kShownNameLength)) + QChar(0x2026);
}

QString Symbol(const Text& name)
{
    return QStringLiteral("OFFSET_") + ShownName(name);
}

QString Quoted(const QString& text)
{
    return QString::fromUtf8("„") + text + QString::fromUtf8("“");
}

// Bytes that would be invisible in a message get a word or a hexadecimal code: 0x07 reads
// "riadiaci znak 0x07". The others are shown as the character itself, in quotes.
QString ByteName(unsigned char byte)
{
    switch (byte) {
    case ' ':
        return QString::fromUtf8("medzera");
    case '\t':
        return QString::fromUtf8("tabulátor");
    case 0xA0:
        return QString::fromUtf8("nezlomiteľná medzera");
    default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F)
        return QString::fromUtf8("riadiaci znak 0x%1").arg(QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    return Quoted(DecodeCp1250(std::string_view(reinterpret_cast<const char*>(&byte), 1)));
}

QString ByteList(const std::vector<unsigned char>& bytes, bool more)
{
    QStringList names;
    for (unsigned char byte : bytes)
        names << ByteName(byte);
    // The check hands over only some of the bytes when there are many; the ellipsis says that more
    // were found.
    if (more)
        names << QString::fromUtf8("…");
    return names.join(QStringLiteral(", "));
}

// Chooses the sentence by the effect, so each tells what would really happen to the line. The name
// is always shown cut, while its size is the full count of bytes.
QString BrokenDetails(const Text& name, const LabelCheck& check)
{
    const QString bytes = ByteList(check.breakingBytes, check.moreBytes);
    switch (check.effect) {
    case LabelEffect::RisksCrash:
        return QString::fromUtf8("Názov je dlhší ako %1 bajtov (má %2): na niektorých takto dlhých symboloch "
                                 "gpasm padá.")
            .arg(kLongestSafeName)
            .arg(name.size());
    case LabelEffect::AssemblesWrongly:
        // The first byte that ends the label decides: ";" starts a comment, a trailing blank
        // or ":" only ends the symbol early.
        if (check.breakingBytes.front() == ';')
            return QString::fromUtf8("Za „;“ číta assembler zvyšok riadku ako komentár: %1 sa preloží "
                                     "nesprávne a nedostane offset znaku (%2).")
                .arg(Symbol(name), bytes);
        return QString::fromUtf8("Assembler symbol ukončí pred %1: namiesto %2 definuje iný symbol, "
                                 "preloží sa nesprávne.")
            .arg(bytes, Symbol(name));
    // These two share the sentence after the switch, about a syntax error.
    case LabelEffect::WillNotAssemble:
    case LabelEffect::None:
        break;
    }
    // Both values go in with one arg call. In a chain, a name such as "a%2" would have its own
    // "%2" replaced by the bytes.
    return QString::fromUtf8("Riadok %1 EQU sa v assembleri nepreloží (chyba syntaxe): %2.").arg(Symbol(name), bytes);
}

// The short counterpart of BrokenDetails for the summary. It chooses by the same effects, so a new
// effect needs a text in both.
QString BrokenSummary(const LabelCheck& check)
{
    const QString bytes = ByteList(check.breakingBytes, check.moreBytes);
    switch (check.effect) {
    case LabelEffect::RisksCrash:
        return QString::fromUtf8("Názov je dlhší ako %1 bajtov: gpasm na ňom môže spadnúť").arg(kLongestSafeName);
    case LabelEffect::AssemblesWrongly:
        return QString::fromUtf8("Názov sa v assembleri preloží nesprávne: %1").arg(bytes);
    case LabelEffect::WillNotAssemble:
    case LabelEffect::None:
        break;
    }
    return QString::fromUtf8("Názov sa v assembleri nepreloží: %1").arg(bytes);
}

}  // namespace

// Collects every remark in details but keeps one summary, that of the highest level. The caller
// has already looked up the name; nothing here reads the listings or the field.
NameAdvice AdviseName(const Text& name, const LabelCheck& check, const std::optional<NameIndex::Use>& earlier,
                      bool sameAsLast, bool earlierPicked)
{
    NameAdvice advice;
    // An empty field is no mistake yet: the advice goes back as it was made, without details.
    if (name.empty())
        return advice;
    QStringList details;
    const auto raise = [&advice](NameAdvice::Level level, const QString& summary) {
        // Relies on the order in which the levels are declared. An equal level changes nothing, so
        // of two remarks with the same level the first gives the summary. A broken name that is
        // also a duplicate keeps the Broken summary, and both remarks stand in details.
        if (level > advice.level) {
            advice.level = level;
            advice.summary = summary;
        }
    };
    if (check.verdict == LabelVerdict::Broken) {
        details << BrokenDetails(name, check);
        raise(NameAdvice::Level::Broken, BrokenSummary(check));
    }
    // At most one of the three remarks about a repeated name is given, the most specific first:
    // the picked glyph, then the last generated one, then any earlier use.
    if (earlierPicked) {
        // The user edits that very glyph: the advice says how to put it back, and still warns
        // what Generuj would do with the name.
        details << QString::fromUtf8("Tento znak je vybraný na úpravu: Nahraď znak (Ctrl+R) mu dá novú kresbu na "
                                     "jeho mieste.");
        details << (sameAsLast ? QString::fromUtf8("Generuj ho odmietne: je to posledný vygenerovaný znak.")
                               : QString::fromUtf8("Generuj by ho pridal druhýkrát, na novom offsete."));
        raise(NameAdvice::Level::Duplicate, QString::fromUtf8("Vybraný znak: nahraď ho (Ctrl+R)"));
    } else if (sameAsLast) {
        details << QString::fromUtf8("Rovnaký názov ako posledný vygenerovaný znak: Generuj ho odmietne.");
        raise(NameAdvice::Level::Duplicate, QString::fromUtf8("Rovnaký názov ako posledný znak"));
    } else if (earlier) {
        // Two equal definitions pass in gpasm, hence the condition about differing offsets in the
        // text.
        details << QString::fromUtf8("Znak s týmto názvom už je v zozname na offsete %1: %2 bude definovaný "
                                     "dvakrát, a ak sa offsety líšia, gpasm to odmietne (chyba 116).")
                       .arg(earlier->offset)
                       .arg(Symbol(name));
        raise(NameAdvice::Level::Duplicate, QString::fromUtf8("Názov už je v zozname na offsete %1").arg(earlier->offset));
    }
    // A broken name is left out, since saying that gpasm assembles it would contradict the remark
    // above.
    if (check.verdict != LabelVerdict::Broken && (!check.gpasmOnlyBytes.empty() || check.longerThanPortable)) {
        QStringList reasons;
        if (!check.gpasmOnlyBytes.empty())
            reasons << QString::fromUtf8("berie len písmená bez diakritiky, číslice, _ a ? (tu: %1)")
                           .arg(ByteList(check.gpasmOnlyBytes, check.moreBytes));
        if (check.longerThanPortable)
            reasons << QString::fromUtf8("a symboly najviac s %1 znakmi (tento má %2)")
                           .arg(kPortableLabelLength)
                           .arg(kOffsetSymbolPrefix.size() + name.size());
        details << QString::fromUtf8("%1 preloží gpasm, ale assembler výrobcu čipu nie: %2.")
                       .arg(Symbol(name), reasons.join(QStringLiteral(" ")));
        // When both reasons hold, the summary names the bytes and leaves the length to details.
        raise(NameAdvice::Level::GpasmOnly,
              check.gpasmOnlyBytes.empty()
                  ? QString::fromUtf8("Názov je len pre gpasm: symbol dlhší ako %1 znakov").arg(kPortableLabelLength)
                  : QString::fromUtf8("Názov je len pre gpasm: %1").arg(ByteList(check.gpasmOnlyBytes, check.moreBytes)));
    }
    // Reached with nothing collected only if no check above had a remark, so the tooltip of a good
    // name says so instead of staying empty.
    if (details.isEmpty())
        details << QString::fromUtf8("%1 je platný symbol pre každý assembler.").arg(Symbol(name));
    advice.details = details.join(QLatin1Char('\n'));
    return advice;
}

QString BrokenNameQuestion(const Text& name, const LabelCheck& check)
{
    // A name that is too long may have no breaking bytes to list, so its length is given as the
    // reason.
    const QString why = check.effect == LabelEffect::RisksCrash
                            ? QString::fromUtf8("je dlhší ako %1 bajtov").arg(kLongestSafeName)
                            : ByteList(check.breakingBytes, check.moreBytes);
    return QString::fromUtf8("Názov znaku %1 (%2) nebude fungovať v assembleri. Generovať aj tak?")
        .arg(Quoted(ShownName(name)), why);
}

bool AskGenerateAnyway(const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), question);
    QPushButton* yes = box.addButton(QString::fromUtf8("Áno"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromUtf8("Nie"), QMessageBox::NoRole);
    // Enter and Escape both mean No, so a name that will not work is generated only after a
    // deliberate Yes.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // Compared with the Yes button itself, so any other way of leaving the box counts as a
    // refusal.
    return box.clickedButton() == yes;
}

// Keeps the field's palette as it was before any tint, for Update to go back to.
NameField::NameField(QLineEdit* edit, EditorState& state, QObject* parent)
    : QObject(parent), m_edit(edit), m_state(state), m_names(state.OffsetListing()),
      m_indicator(edit->addAction(QIcon(), QLineEdit::TrailingPosition)), m_plainPalette(edit->palette())
{
    m_indicator->setObjectName(QStringLiteral("Edit_znak_stav"));
    m_indicator->setVisible(false);
    connect(m_edit, &QLineEdit::textChanged, this, &NameField::Update);
    // Covers a text that was in the field before the connection. Nobody can be connected to
    // SummaryChanged yet, so the owner has to fetch the first summary itself.
    Update();
}

// The pick is held as an offset, not a name, and the advice is made anew when it changes, as the
// text may stay the same.
void NameField::SetPicked(std::optional<std::int64_t> offset)
{
    if (offset == m_pickedOffset)
        return;
    m_pickedOffset = offset;
    Update();
}

void NameField::Update()
{
    const std::optional<Text> name = EncodeCp1250(m_edit->text());
    NameAdvice advice;
    // No encoding means that some character has no Windows-1250 byte; there is then no name to
    // look up or check.
    if (!name) {
        advice.level = NameAdvice::Level::Broken;
        advice.summary = QString::fromUtf8("Názov obsahuje znak mimo kódovania Windows-1250");
        advice.details = advice.summary + QString::fromUtf8(": Generuj ho odmietne.");
    } else {
        const std::optional<NameIndex::Use> earlier = m_names.Find(*name);
        // The name must still lead to the picked glyph's offset. Once the user types another name,
        // the advice treats it like any other.
        const bool picked = earlier && m_pickedOffset && earlier->offset == *m_pickedOffset;
        // Without the test for an empty name, an empty field would match a last name that is empty
        // as well.
        advice = AdviseName(*name, CheckLabel(*name), earlier, !name->empty() && *name == m_state.LastGlyphName(),
                            picked);
    }

    // The tint and the icon change with the level only.
    if (advice.level != m_advice.level || !m_styled) {
        m_styled = true;
        QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
        QColor tint;
        switch (advice.level) {
        case NameAdvice::Level::Fine:
            break;
        case NameAdvice::Level::GpasmOnly:
            tint = QColor(0xFF, 0xF6, 0xCC);
            break;
        case NameAdvice::Level::Duplicate:
            icon = QStyle::SP_MessageBoxWarning;
            tint = QColor(0xFF, 0xE4, 0xC4);
            break;
        case NameAdvice::Level::Broken:
            icon = QStyle::SP_MessageBoxCritical;
            tint = QColor(0xFF, 0xD4, 0xD4);
            break;
        }
        // Starts from the plain palette each time, so an earlier tint does not linger; for Fine,
        // tint stays invalid and the field gets its own colours back.
        QPalette palette = m_plainPalette;
        if (tint.isValid()) {
            palette.setColor(QPalette::Base, tint);
            // The tints are light, so the light text of a dark theme would be hard to read on
            // them.
            palette.setColor(QPalette::Text, Qt::black);
        }
        m_edit->setPalette(palette);
        m_indicator->setVisible(advice.level != NameAdvice::Level::Fine);
        m_indicator->setIcon(m_edit->style()->standardIcon(icon, nullptr, m_edit));
    }
    m_indicator->setToolTip(advice.details);
    m_edit->setToolTip(advice.details);
    m_edit->setAccessibleDescription(advice.summary);

    // Compared before the move below replaces the old advice. The signal comes last, so a slot
    // that asks for the advice already gets the new one.
    const bool summaryChanged = advice.summary != m_advice.summary;
    m_advice = std::move(advice);
    if (summaryChanged)
        emit SummaryChanged(m_advice.summary);
}

}  // namespace pemra
