/*
 * Shows a check of the listings in gpasm: its progress, a summary and one row for each message.
 * Run switches the widgets to the running state and starts m_check; Done leads to Show, which
 * keeps the result, switches the widgets back and fills the list. A chosen row is looked up in
 * m_result, and if its message belongs to a glyph, that glyph's lines go out in GlyphChosen. The
 * processor list loads beside the first check that finds gpasm and replaces the single default
 * entry when it arrives.
 */
#include "check_dialog.h"

#include "cp1250.h"
#include "editor_state.h"
#include "slovak_counts.h"

#include <QHideEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pemra {

namespace {

QString Decoded(const Text& bytes)
{
    return DecodeCp1250ForDisplay(bytes);
}

// Glyph indexes start at 0 and the title counts from 1, so index 2 reads "znak č. 3". The name is
// cut at 40 bytes; Windows-1250 has one byte per character, so the cut cannot split one.
QString GlyphTitle(const GlyphBlocks& glyphs, std::size_t glyph)
{
    const Text& name = glyphs.At(glyph).name;
    QString shown = Decoded(name.size() > 40 ? name.substr(0, 40) : name);
    if (name.size() > 40)
        shown += QChar(0x2026);
    return QString::fromUtf8("znak č. %1 „%2“").arg(glyph + 1).arg(shown);
}

QString KindText(AssemblerMessage::Kind kind)
{
    switch (kind) {
    case AssemblerMessage::Kind::Error:
        return QString::fromUtf8("Chyba");
    case AssemblerMessage::Kind::Warning:
        return QString::fromUtf8("Upozornenie");
    case AssemblerMessage::Kind::Message:
        return QString::fromUtf8("Správa");
    case AssemblerMessage::Kind::Other:
        break;
    }
    return QString::fromUtf8("Výstup");
}

// Whatever is not one of the two listings counts as the check's own program, an empty file name
// included. This matches AboutTheCheckProgram.
QString FileText(const Text& file)
{
    if (file == AssemblerCheck::kCodeFile)
        return QString::fromUtf8("zoznam kódu");
    if (file == AssemblerCheck::kOffsetFile)
        return QString::fromUtf8("zoznam offsetov");
    return QString::fromUtf8("kontrolný program");
}

// "1 chyba", "2 chyby", "5 chýb".
constexpr SlovakNoun kErrors{"chyba", "chyby", "chýb"};
constexpr SlovakNoun kErrorsTold{"chybu", "chyby", "chýb"};  // "1 chybu hlási gpasm"
constexpr SlovakNoun kWarnings{"upozornenie", "upozornenia", "upozornení"};

// The noun's form follows the number: 1 takes the first, 2 the second, 5 the third.
QString Counted(std::size_t count, const SlovakNoun& noun)
{
    const auto number = static_cast<std::int64_t>(count);
    return QString::number(number) + QLatin1Char(' ') + QString::fromUtf8(SlovakForm(number, noun));
}

// Builds the text line by line: first the outcome, then remarks that do not depend on it, such as
// errors in the check's own program, a table too large for a page or messages left out.
QString Summary(const CheckResult& result)
{
    const QString processor = ProcessorTitle(result.processor);
    QStringList lines;
    switch (result.outcome) {
    case CheckResult::Outcome::Assembled:
        // The word counts are missing when the listing file could not be read or held none; the
        // success is then told without them.
        if (result.words)
            lines << QString::fromUtf8("Preložené bez chýb pre %1: %2 slov programu z %3.")
                         .arg(processor)
                         .arg(result.words->used)
                         .arg(result.words->total);
        else
            lines << QString::fromUtf8("Preložené bez chýb pre %1.").arg(processor);
        if (result.warnings > 0)
            lines << QString::fromUtf8("gpasm dal %1.").arg(Counted(result.warnings, kWarnings));
        break;
    case CheckResult::Outcome::Failed:
        lines << QString::fromUtf8("gpasm zoznamy pre %1 nepreložil: %2, %3 (kód %4).")
                     .arg(processor, Counted(result.errors, kErrors),
                          Counted(result.warnings, kWarnings))
                     .arg(result.exitCode);
        break;
    case CheckResult::Outcome::Crashed:
        lines << QString::fromUtf8("gpasm spadol a nič nepreložil (stáva sa to pri veľmi dlhých názvoch znakov).");
        break;
    case CheckResult::Outcome::TimedOut:
        // The limit is held in milliseconds: 60000 is shown as 60, 1500 as 1.5.
        lines << QString::fromUtf8("gpasm neskončil do %1 s a bol zastavený.")
                     .arg(static_cast<double>(result.limit.count()) / 1000.0);
        break;
    case CheckResult::Outcome::Cancelled:
        lines << QString::fromUtf8("Kontrola bola zrušená.");
        break;
    case CheckResult::Outcome::NotStarted:
        lines << QString::fromUtf8("gpasm sa nepodarilo spustiť: %1").arg(result.error);
        break;
    case CheckResult::Outcome::NotWritten:
        lines << QString::fromUtf8("Zoznamy sa nepodarilo zapísať do dočasného priečinka: %1").arg(result.error);
        break;
    }
    // These errors are also part of result.errors, so the Failed line above has counted them
    // already.
    if (result.programErrors > 0)
        lines << QString::fromUtf8("%1 hlási gpasm v kontrolnom programe, nie v zoznamoch: kontrola sama zlyhala.")
                     .arg(Counted(result.programErrors, kErrorsTold));
    if (result.layout.largerThanPage)
        lines << QString::fromUtf8("Tabuľka má %1 bajtov, viac ako jedna stránka (256 slov): ADDWF PCL,F "
                                   "celú neprečíta.")
                     .arg(result.layout.words);
    // Either bound may have cut the messages: the number kept by the parser or the bytes kept by
    // the run. The number told is that of the rows shown.
    if (result.droppedMessages > 0 || result.outputCut)
        lines << QString::fromUtf8("Ukázaných je len prvých %1 hlásení.").arg(result.messages.size());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

AssemblerCheckDialog::AssemblerCheckDialog(EditorState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_processor(new QComboBox(this)),
      m_again(new QPushButton(QString::fromUtf8("Skontroluj znova"), this)), m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QString::fromUtf8("Zrušiť"), this)), m_summary(new QLabel(this)),
      m_messages(new QListWidget(this))
{
    setObjectName(QStringLiteral("AssemblerCheckDialog"));
    setWindowTitle(QString::fromUtf8("Kontrola v assembleri"));
    setModal(false);
    resize(560, 320);
    m_processor->setObjectName(QStringLiteral("Processor"));
    m_again->setObjectName(QStringLiteral("CheckAgain"));
    m_cancel->setObjectName(QStringLiteral("CancelCheck"));
    m_summary->setObjectName(QStringLiteral("CheckSummary"));
    m_messages->setObjectName(QStringLiteral("CheckMessages"));
    m_summary->setWordWrap(true);
    // The summary can carry system error texts; as plain text, no character in them is taken for
    // markup.
    m_summary->setTextFormat(Qt::PlainText);
    // An equal minimum and maximum makes a busy bar, as gpasm gives no measure of its progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    // Each entry shows the title and keeps gpasm's own name as its data. Run passes the data on,
    // so both must be set.
    m_processor->addItem(ProcessorTitle(QString::fromLatin1(kDefaultProcessor)), QString::fromLatin1(kDefaultProcessor));

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("&Procesor:"), this);
    label->setBuddy(m_processor);
    top->addWidget(label);
    top->addWidget(m_processor, 1);
    top->addWidget(m_again);
    auto* running = new QHBoxLayout;
    running->addWidget(m_progress, 1);
    running->addWidget(m_cancel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("Zavrieť"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(running);
    layout->addWidget(m_summary);
    layout->addWidget(m_messages, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_again, &QPushButton::clicked, this, &AssemblerCheckDialog::Run);
    connect(m_cancel, &QPushButton::clicked, &m_check, &AssemblerCheck::Cancel);
    // activated comes only from the user's choice, so refilling the box in ProcessorsLoaded does
    // not start a check.
    connect(m_processor, &QComboBox::activated, this, &AssemblerCheckDialog::Run);
    connect(&m_check, &AssemblerCheck::Done, this, &AssemblerCheckDialog::Show);
    connect(&m_processors, &ProcessorList::Loaded, this, &AssemblerCheckDialog::ProcessorsLoaded);
    connect(m_messages, &QListWidget::currentRowChanged, this, &AssemblerCheckDialog::ChooseMessage);
    // A click on the row that is already current changes no row, so currentRowChanged stays
    // silent. This lets the user go back to the same glyph again.
    connect(m_messages, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseMessage(m_messages->row(item)); });
    SetRunning(false);
}

// Cancel does not wait: the result still comes through Show after the window is hidden. With no
// run under way it does nothing.
void AssemblerCheckDialog::hideEvent(QHideEvent* event)
{
    m_check.Cancel();
    QDialog::hideEvent(event);
}

void AssemblerCheckDialog::Run()
{
    if (m_check.Running())
        return;
    const QString gpasm = FindGpasm();
    // Asked once in the dialog's life, and only when gpasm was found. The flag is set before the
    // answer comes, so a failed query is not repeated.
    if (!m_processorsAsked && !gpasm.isEmpty()) {
        m_processorsAsked = true;
        m_processors.Load(gpasm);
    }
    m_messages->clear();
    m_summary->setText(QString::fromUtf8("Prekladám v gpasm pre %1…").arg(m_processor->currentText()));
    // Must come before Start, which can emit Done before it returns when the files cannot be
    // written. The other way round, the widgets would stay in the running state after the end.
    SetRunning(true);
    // With nothing found on PATH, the bare name is still tried, so a missing gpasm is reported the
    // same way as any other failed start.
    m_check.Start(m_state, gpasm.isEmpty() ? QStringLiteral("gpasm") : gpasm, m_processor->currentData().toString());
}

void AssemblerCheckDialog::SetRunning(bool running)
{
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    m_cancel->setEnabled(running);
    m_again->setEnabled(!running);
    m_processor->setEnabled(!running);
}

void AssemblerCheckDialog::Show(const CheckResult& result)
{
    // ChooseMessage finds a message by its row, so m_result and the list must come from the same
    // check, with one row per message in the same order.
    m_result = result;
    SetRunning(false);
    m_summary->setText(Summary(result));
    QSignalBlocker quiet(m_messages);  // filling the list chooses nothing
    m_messages->clear();
    for (const MappedMessage& mapped : result.messages) {
        const AssemblerMessage& message = mapped.message;
        QString where;
        // The closest place known is used: the glyph, then the file and line, then the file alone.
        // Output of kind Other without a line gets no place. A full row reads like "Chyba 113 ·
        // zoznam kódu, riadok 12: ...".
        if (mapped.glyph)
            where = GlyphTitle(result.glyphs, *mapped.glyph);
        else if (message.line > 0)
            where = QString::fromUtf8("%1, riadok %2").arg(FileText(message.file)).arg(message.line);
        else if (message.kind != AssemblerMessage::Kind::Other)
            where = FileText(message.file);
        QString text = KindText(message.kind);
        if (!message.code.empty())
            text += QStringLiteral(" ") + QString::fromLatin1(message.code);
        if (!where.isEmpty())
            text += QString::fromUtf8(" · ") + where;
        text += QStringLiteral(": ") + Decoded(message.text);
        auto* item = new QListWidgetItem(text, m_messages);
        item->setToolTip(text);
        const QStyle::StandardPixmap icon = message.kind == AssemblerMessage::Kind::Error     ? QStyle::SP_MessageBoxCritical
                                            : message.kind == AssemblerMessage::Kind::Warning ? QStyle::SP_MessageBoxWarning
                                                                                              : QStyle::SP_MessageBoxInformation;
        item->setIcon(style()->standardIcon(icon, nullptr, this));
    }
}

void AssemblerCheckDialog::ChooseMessage(int row)
{
    // The row is -1 when the list has no current item, which must be ruled out before the cast to
    // an unsigned index.
    if (row < 0 || static_cast<std::size_t>(row) >= m_result.messages.size())
        return;
    const std::optional<std::size_t> glyph = m_result.messages[static_cast<std::size_t>(row)].glyph;
    if (!glyph)
        return;
    // The block's line numbers were taken from the listing as it was at the start of the check.
    // After an edit they could point at another glyph, so the signal about the change goes out
    // instead.
    if (m_state.ListingsRevision() != m_result.listingRevision) {
        emit ListingChangedSinceCheck();
        return;
    }
    const GlyphBlocks::Block& block = m_result.glyphs.At(*glyph);
    emit GlyphChosen(block.firstLine, block.lineCount);
}

void AssemblerCheckDialog::ProcessorsLoaded(const QStringList& names)
{
    // A query that failed gives an empty list; the default entry then stays, so there is still
    // something to choose.
    if (names.isEmpty())
        return;
    // Read before clear, which loses it. The answer may come while a check runs, but that check
    // already has its processor name.
    const QString chosen = m_processor->currentData().toString();
    QSignalBlocker quiet(m_processor);
    m_processor->clear();
    for (const QString& name : names)
        m_processor->addItem(ProcessorTitle(name), name);
    // Keeps the user's choice if gpasm knows it, otherwise takes the default. If the default is
    // not in the list either, findData gives -1 and the first entry is taken.
    const int index = m_processor->findData(names.contains(chosen) ? chosen : QString::fromLatin1(kDefaultProcessor));
    m_processor->setCurrentIndex(std::max(0, index));
}

}  // namespace pemra
