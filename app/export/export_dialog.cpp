/*
 * Writes the open pair as source text in a chosen dialect and lets the user see, save or copy it.
 * A change in any of the controls runs Refresh, which stores the choices, calls the dialect's
 * writer and refills m_written; the preview, SaveTo and CopyClick all take their text from that
 * one buffer, so they agree. The constructor builds the controls and loads the choices but writes
 * no text, so PrepareToShow has to run before the dialog is shown. Settings are opened through the
 * hook for each use and not held.
 */
#include "export_dialog.h"

#include "cp1250.h"
#include "export_layout.h"
#include "listing_files.h"
#include "listing_view.h"
#include "whole_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>
#include <string_view>

namespace pemra {

namespace {

// The settings keys of the choices. Format and layout are stored as the item's data string, not
// its position, so reordering the combo boxes does not change a stored choice.
constexpr char kFormatKey[] = "export/format";
constexpr char kLayoutKey[] = "export/order";
constexpr char kInvertKey[] = "export/invert";
constexpr char kTableNameKey[] = "export/tableName";
constexpr char kPrefixKey[] = "export/prefix";
constexpr char kFolderKey[] = "export/folder";

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Where "Uložiť…" starts: in the folder of the last export, else beside the pair, else at home;
// the name is the pair's (or "font") with the dialect's ending: "pismo.kod" exports as "pismo.inc".
QString ProposedFile(const QString& lastFolder, const QString& pairFile, std::string_view ending)
{
    const QFileInfo pair(pairFile);
    QString folder = lastFolder;
    // A remembered folder that has since been deleted counts as none.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = !pairFile.isEmpty() && pair.absoluteDir().exists() ? pair.absolutePath() : QDir::homePath();
    QString name = pairFile.isEmpty() ? QStringLiteral("font") : pair.fileName();
    // Four characters are the length of ".kod", matched in any case. Any other ending stays and
    // the dialect's is added after it: "pismo.txt" becomes "pismo.txt.inc".
    if (name.endsWith(QStringLiteral(".kod"), Qt::CaseInsensitive))
        name.chop(4);
    // A dialect without an ending leaves the bare name, with no trailing dot. The length is passed
    // along because a string_view need not end in a null.
    if (!ending.empty())
        name += QLatin1Char('.') + QString::fromLatin1(ending.data(), static_cast<qsizetype>(ending.size()));
    return QDir(folder).filePath(name);
}

}  // namespace

// CreateControls comes first because LoadChoices sets the widgets it makes, and it already needs
// m_hooks for the list of dialects.
ExportDialog::ExportDialog(SourceHooks hooks, QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QString::fromUtf8("Exportovať"));
    CreateControls();
    LoadChoices();
}

// Deleting a child widget also takes it out of its parent's list, so the base destructor does not
// delete the view a second time.
ExportDialog::~ExportDialog()
{
    // The view watches the lines, which go before the dialog's children do.
    delete m_preview;
}

void ExportDialog::CreateControls()
{
    auto* form = new QFormLayout;
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("ExportFormat"));
    // False asks for the dialects that have a writer; a dialect that can only be read is not
    // offered here.
    AddDialectChoices(m_format, m_hooks.dialects, false);
    form->addRow(QString::fromUtf8("&Formát:"), m_format);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ExportSummary"));
    m_summary->setWordWrap(true);
    form->addRow(QString(), m_summary);
    m_layout = new QComboBox(this);
    m_layout->setObjectName(QStringLiteral("ExportLayout"));
    AddLayoutChoices(m_layout);
    form->addRow(QString::fromUtf8("&Rozloženie bajtov:"), m_layout);
    m_invert = new QCheckBox(QString::fromUtf8("&Invertovať body"), this);
    m_invert->setObjectName(QStringLiteral("ExportInvert"));
    form->addRow(QString(), m_invert);
    m_tableName = new QLineEdit(this);
    m_tableName->setObjectName(QStringLiteral("ExportTableName"));
    m_tableName->setPlaceholderText(QString::fromUtf8("podľa formátu"));
    form->addRow(QString::fromUtf8("&Názov tabuľky:"), m_tableName);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("ExportPrefix"));
    m_prefix->setPlaceholderText(QString::fromUtf8("podľa formátu"));
    form->addRow(QString::fromUtf8("&Predpona symbolov:"), m_prefix);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("ExportProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    auto* previewLabel = new QLabel(QString::fromUtf8("Ukážk&a:"), this);
    // The view is given m_previewLines once; later texts reach it when Refresh changes those
    // lines.
    m_preview = new ListingView(m_previewLines, ListingView::Wrap::None, this);
    m_preview->setObjectName(QStringLiteral("ExportPreview"));
    m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_preview->setMinimumSize(480, 260);
    previewLabel->setBuddy(m_preview);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QString::fromUtf8("&Uložiť…"), QDialogButtonBox::AcceptRole);
    m_copy = buttons->addButton(QString::fromUtf8("&Kopírovať"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QString::fromUtf8("&Zavrieť"), QDialogButtonBox::RejectRole);
    m_save->setObjectName(QStringLiteral("ExportSave"));
    m_copy->setObjectName(QStringLiteral("ExportCopy"));
    m_close->setObjectName(QStringLiteral("ExportClose"));
    // Enter saves from any of the fields. Without autoDefault the other two buttons do not take
    // over as default when they get the focus.
    m_save->setDefault(true);
    m_copy->setAutoDefault(false);
    m_close->setAutoDefault(false);
    // Uložiť asks for the file first; only the file dialog's answer closes anything.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(m_save, &QPushButton::clicked, this, &ExportDialog::SaveClick);
    connect(m_copy, &QPushButton::clicked, this, &ExportDialog::CopyClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addWidget(buttons);

    setTabOrder(m_format, m_layout);
    setTabOrder(m_layout, m_invert);
    setTabOrder(m_invert, m_tableName);
    setTabOrder(m_tableName, m_prefix);
    setTabOrder(m_prefix, m_preview);
    setTabOrder(m_preview, m_save);
    setTabOrder(m_save, m_copy);
    setTabOrder(m_copy, m_close);

    // Connected last: the first item added to a combo box changes its current index, which would
    // otherwise run Refresh while the dialog is half built.
    connect(m_format, &QComboBox::currentIndexChanged, this, &ExportDialog::Refresh);
    connect(m_layout, &QComboBox::currentIndexChanged, this, &ExportDialog::Refresh);
    connect(m_invert, &QCheckBox::toggled, this, &ExportDialog::Refresh);
    connect(m_tableName, &QLineEdit::textChanged, this, &ExportDialog::Refresh);
    connect(m_prefix, &QLineEdit::textChanged, this, &ExportDialog::Refresh);
}

// Each setter here may fire a signal that leads to Refresh, and Refresh stores all the choices.
// Without m_loading, setting the format would write the old layout over the stored one before it
// was read. Missing settings give empty strings: the format then stays as it is, while the empty
// layout key chooses the dialect's own layout.
void ExportDialog::LoadChoices()
{
    m_loading = true;
    const std::unique_ptr<QSettings> settings = m_hooks.openSettings();
    ChooseByKey(m_format, settings->value(Key(kFormatKey)).toString());
    ChooseByKey(m_layout, settings->value(Key(kLayoutKey)).toString());
    m_invert->setChecked(settings->value(Key(kInvertKey), false).toBool());
    m_tableName->setText(settings->value(Key(kTableNameKey)).toString());
    m_prefix->setText(settings->value(Key(kPrefixKey)).toString());
    m_loading = false;
}

// Runs on each change, so the choices last even when the dialog is closed without saving. With no
// item to choose from, an empty string is stored.
void ExportDialog::StoreChoices() const
{
    const std::unique_ptr<QSettings> settings = m_hooks.openSettings();
    settings->setValue(Key(kFormatKey), m_format->currentData().toString());
    settings->setValue(Key(kLayoutKey), m_layout->currentData().toString());
    settings->setValue(Key(kInvertKey), m_invert->isChecked());
    settings->setValue(Key(kTableNameKey), m_tableName->text());
    settings->setValue(Key(kPrefixKey), m_prefix->text());
}

// The dialog is reused, so the pair may have changed since the last showing. The explicit Refresh
// is needed because LoadChoices holds back the ones its setters would cause.
void ExportDialog::PrepareToShow()
{
    LoadChoices();
    Refresh();
    m_format->setFocus();
}

// An empty text hides the label, which is how success clears an earlier message.
void ExportDialog::ShowProblem(const QString& text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

// Works in the order store, clear, write, show. The buffer is emptied before anything can fail, so
// after a problem the preview is blank and both buttons are off, and no text from earlier choices
// can be saved by them.
void ExportDialog::Refresh()
{
    if (m_loading)
        return;
    StoreChoices();
    const Dialect* dialect = ChosenDialect(m_format, m_hooks.dialects);
    m_summary->setText(m_format->currentData(Qt::ToolTipRole).toString());
    m_written.clear();
    // Kept apart from whether m_written is empty: a writer that succeeds with no text still
    // enables the buttons.
    bool written = false;
    if (!dialect) {
        ShowProblem(QString::fromUtf8("Žiadny formát na export."));
    } else {
        ExportOptions options;
        options.order = ChosenOrder(m_layout);
        options.invert = m_invert->isChecked();
        // The listing text is Windows-1250, so both names must fit that code page. An empty field
        // is no error and goes to the dialect as empty text.
        const std::optional<Text> tableName = EncodeCp1250(m_tableName->text());
        const std::optional<Text> prefix = EncodeCp1250(m_prefix->text());
        if (!tableName || !prefix) {
            ShowProblem(QString::fromUtf8("Názov alebo predpona má znak, ktorý Windows-1250 nemá."));
        } else {
            options.tableName = *tableName;
            options.prefix = *prefix;
            // A writer reports by throwing. The assignment to m_written then never happens, so the
            // buffer stays empty, and the message is shown with the format's name.
            try {
                const ExportSource source{m_hooks.state->CodeListing(), m_hooks.state->OffsetListing(),
                                          GlyphTableOf(*m_hooks.codeGlyphs)};
                m_written = dialect->write(source, options);
                written = true;
                ShowProblem({});
            } catch (const std::exception& error) {
                ShowProblem(QString::fromUtf8("Formát %1 sa nedá zapísať: %2")
                                .arg(m_format->currentText(), QString::fromLocal8Bit(error.what())));
            }
        }
    }
    m_previewLines.SetText(m_written);
    m_save->setEnabled(written);
    m_copy->setEnabled(written);
}

// Writes m_written byte for byte, with no conversion on the way. The folder is remembered only
// after the write succeeded, so a place that could not be written is not proposed next time. Only
// FileError is handled here; any other exception goes on to the caller.
bool ExportDialog::SaveTo(const QString& file)
{
    try {
        ReplaceWholeFile(QFile::encodeName(file).toStdString(), m_written);
    } catch (const FileError& error) {
        ShowProblem(QString::fromUtf8("Súbor sa nepodarilo zapísať: %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    m_hooks.openSettings()->setValue(Key(kFolderKey), QFileInfo(file).absolutePath());
    ShowProblem({});
    return true;
}

void ExportDialog::SaveClick()
{
    QFileDialog dialog(this, QString::fromUtf8("Uložiť export"));
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const Dialect* dialect = ChosenDialect(m_format, m_hooks.dialects);
    // The pairFile hook may be unset, which counts as a pair without a file, and the proposed name
    // is then "font".
    const QString proposed = ProposedFile(m_hooks.openSettings()->value(Key(kFolderKey)).toString(),
                                          m_hooks.pairFile ? m_hooks.pairFile() : QString(),
                                          dialect ? dialect->fileEnding : std::string_view());
    // The file dialog takes the folder and the name separately, so the proposed path is split
    // again.
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Cancelling the file dialog or failing to write leaves this dialog open with its choices;
    // only a finished write closes it.
    if (SaveTo(dialog.selectedFiles().constFirst()))
        accept();
}

// The clipboard takes Unicode, so the bytes are decoded first. The dialog stays open, so the text
// can still be saved afterwards.
void ExportDialog::CopyClick()
{
    QApplication::clipboard()->setText(DecodeCp1250(m_written));
}

}  // namespace pemra
