/*
 * Reads glyphs out of a source file and shows them as they would be added to the open pair.
 * OpenSource loads the bytes once; Refresh then parses them again after each change of a control
 * and runs the glyphs through m_result, a private editor state that the list displays. The
 * window's own state is only read until AddClick passes the glyphs to the addGlyphs hook. A
 * non-empty m_glyphs means the last run succeeded, and only then can the glyphs be added.
 */
#include "source_dialog.h"

#include "cp1250.h"
#include "export_layout.h"
#include "glyph_cell_delegate.h"
#include "glyph_list_model.h"
#include "listing_files.h"
#include "listing_limits.h"
#include "whole_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace pemra {

namespace {

// Kept apart from the export dialog's keys, so reading and writing remember their own formats. The
// first character is not stored.
constexpr char kFormatKey[] = "source/format";
constexpr char kLayoutKey[] = "source/order";
constexpr char kInvertKey[] = "source/invert";

}  // namespace

// The reader is built on m_result's listing, so m_result has to be constructed before
// m_resultGlyphs.
SourceDialog::SourceDialog(SourceHooks hooks, QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_resultGlyphs(std::make_unique<GlyphReader>(m_result.CodeListing()))
{
    setObjectName(QStringLiteral("SourceDialog"));
    setWindowTitle(QString::fromUtf8("Pridať zo zdrojového kódu"));
    CreateControls();
}

SourceDialog::~SourceDialog()
{
    // The list and its model watch the reader, and the reader the listing: they go first.
    delete m_list;
    delete m_model;
}

void SourceDialog::CreateControls()
{
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("SourceFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Súbor:"), m_file);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("SourceFormat"));
    // True asks for the dialects that have a reader.
    AddDialectChoices(m_format, m_hooks.dialects, true);
    form->addRow(QString::fromUtf8("&Formát:"), m_format);
    m_layout = new QComboBox(this);
    m_layout->setObjectName(QStringLiteral("SourceLayout"));
    AddLayoutChoices(m_layout);
    form->addRow(QString::fromUtf8("&Rozloženie bajtov:"), m_layout);
    m_invert = new QCheckBox(QString::fromUtf8("&Invertovať body"), this);
    m_invert->setObjectName(QStringLiteral("SourceInvert"));
    form->addRow(QString(), m_invert);
    m_firstCharacter = new QLineEdit(this);
    m_firstCharacter->setObjectName(QStringLiteral("SourceFirstCharacter"));
    // One character is enough: it is where the numbering of unnamed glyphs starts.
    m_firstCharacter->setMaxLength(1);
    m_firstCharacter->setPlaceholderText(QString::fromUtf8("medzera"));
    m_firstCharacter->setToolTip(QString::fromUtf8("Znak prvého znaku, ktorého meno nedáva komentár; ďalšie idú po ňom"));
    form->addRow(QString::fromUtf8("Prvý &znak bez mena:"), m_firstCharacter);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("SourceProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    // The model reads m_result through its reader, so Refresh only changes m_result and leaves the
    // model and the list alone.
    m_model = new GlyphListModel(*m_resultGlyphs, this);
    m_delegate = new GlyphCellDelegate(*m_model, this);
    auto* listLabel = new QLabel(QString::fromUtf8("Nájdené zna&ky:"), this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("SourceGlyphs"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The cell size depends on the font, so it is asked for once the list exists.
    m_list->setGridSize(m_delegate->CellSize(m_list->font()));
    m_list->setMinimumSize(480, 260);
    listLabel->setBuddy(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton(QString::fromUtf8("&Pridať"), QDialogButtonBox::AcceptRole);
    m_add->setObjectName(QStringLiteral("SourceAdd"));
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("Zrušiť"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SourceCancel"));
    m_add->setDefault(true);
    // Stays off until a Refresh has found glyphs that can be added.
    m_add->setEnabled(false);
    cancel->setAutoDefault(false);
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(m_add, &QPushButton::clicked, this, &SourceDialog::AddClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    setTabOrder(m_format, m_layout);
    setTabOrder(m_layout, m_invert);
    setTabOrder(m_invert, m_firstCharacter);
    setTabOrder(m_firstCharacter, m_list);
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, cancel);

    // The stored choices are set before the signals are connected, so no Refresh runs here and
    // none can store half-loaded choices. The first one comes from OpenSource, when there is a
    // source to read.
    const std::unique_ptr<QSettings> settings = m_hooks.openSettings();
    ChooseByKey(m_format, settings->value(QString::fromLatin1(kFormatKey)).toString());
    ChooseByKey(m_layout, settings->value(QString::fromLatin1(kLayoutKey)).toString());
    m_invert->setChecked(settings->value(QString::fromLatin1(kInvertKey), false).toBool());

    connect(m_format, &QComboBox::currentIndexChanged, this, &SourceDialog::Refresh);
    connect(m_layout, &QComboBox::currentIndexChanged, this, &SourceDialog::Refresh);
    connect(m_invert, &QCheckBox::toggled, this, &SourceDialog::Refresh);
    connect(m_firstCharacter, &QLineEdit::textChanged, this, &SourceDialog::Refresh);
}

// Returns whether the file could be read, not whether it holds glyphs; a parsing problem still
// gives true and shows in the dialog. Refresh runs in both cases, so a failed read is reported
// too. Call it before showing the dialog, which has no list or message until then.
bool SourceDialog::OpenSource(const QString& file)
{
    m_file->setText(QFileInfo(file).fileName());
    m_file->setToolTip(file);
    try {
        // A source larger than the listing the editor loads could not be added anyway.
        m_source = ReadWholeFile(QFile::encodeName(file).toStdString(), kMaxListingFileSize);
        m_sourceRead = true;
    } catch (const FileError&) {
        // Drops the bytes of a source opened earlier; the flag tells an unreadable file from an
        // empty one.
        m_source.clear();
        m_sourceRead = false;
    }
    Refresh();
    m_format->setFocus();
    return m_sourceRead;
}

void SourceDialog::ShowProblem(const QString& text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

// Parses m_source with the present choices and tries the result out. Glyphs pass three gates: the
// reader must report no problem, must find at least one glyph, and m_result must accept the run.
// The first gate that fails sets the message, and m_glyphs stays empty, which keeps the add button
// off.
void SourceDialog::Refresh()
{
    const std::unique_ptr<QSettings> settings = m_hooks.openSettings();
    settings->setValue(QString::fromLatin1(kFormatKey), m_format->currentData().toString());
    settings->setValue(QString::fromLatin1(kLayoutKey), m_layout->currentData().toString());
    settings->setValue(QString::fromLatin1(kInvertKey), m_invert->isChecked());

    // Cleared before any check, so glyphs found with the previous choices are neither listed nor
    // added when this run fails.
    m_glyphs.clear();
    m_result.ResetEditor();
    m_result.SetLastGlyphName({});
    QString problem;
    const Dialect* dialect = ChosenDialect(m_format, m_hooks.dialects);
    if (!dialect) {
        problem = QString::fromUtf8("Žiadny formát sa nedá čítať.");
    } else if (!m_sourceRead) {
        problem = QString::fromUtf8("Súbor sa nedá prečítať (najviac 32 MiB, len obyčajný súbor).");
    } else {
        ReadOptions options;
        options.order = ChosenOrder(m_layout);
        options.invert = m_invert->isChecked();
        const QString first = m_firstCharacter->text();
        // An empty field means a space. With "A" typed, the first glyph that no comment names is
        // taken as "A".
        options.firstCharacter = first.isEmpty() ? U' ' : first.toUcs4().value(0, U' ');
        ReadResult read;
        try {
            read = dialect->read(m_source, options);
        } catch (const std::exception& error) {
            read.problem = ReadProblem{0, error.what()};
        }
        if (read.problem) {
            const QString message = QString::fromUtf8(read.problem->message.c_str());
            problem = read.problem->line > 0
                          ? QString::fromUtf8("Riadok %1: %2").arg(read.problem->line).arg(message)
                          : message;
        } else if (read.glyphs.empty()) {
            problem = QString::fromUtf8("V súbore nie je žiadny znak tohto formátu.");
        } else {
            // The table's bytes become dot patterns, the form that both the trial run and the
            // addGlyphs hook take.
            std::vector<NamedGlyph> glyphs;
            glyphs.reserve(read.glyphs.size());
            for (const TableGlyph& glyph : read.glyphs)
                glyphs.push_back({glyph.name, PatternOf(glyph.bytes)});
            // The run as the window will add it: after its last glyph, from its running offset.
            Text notice;
            // The third hook catches the text m_result gives when it refuses the run, so the
            // reason can be shown here. It refers to the local notice and must not outlive this
            // block.
            m_result.SetHooks({nullptr, nullptr, [&notice](const Text& text) { notice = text; }});
            // The trial starts from the window's offset and last glyph name as they are now, so
            // the listing shown continues the real one.
            m_result.SetCurrentOffset(m_hooks.state->CurrentOffset());
            m_result.SetLastGlyphName(m_hooks.state->LastGlyphName());
            // The glyphs are kept only if the whole run was accepted.
            if (m_result.GenerateGlyphs(glyphs))
                m_glyphs = std::move(glyphs);
            else
                problem = DecodeCp1250(notice);
            // Takes the hook away before notice goes out of scope; a later message from m_result
            // would otherwise write to a dead variable.
            m_result.SetHooks({});
        }
    }
    ShowProblem(problem);
    m_add->setEnabled(!m_glyphs.empty());
}

// The hook gets the glyphs themselves, not the listing tried out in m_result, so the window
// generates its own. If it returns false the dialog stays open with everything as it was.
void SourceDialog::AddClick()
{
    if (m_glyphs.empty())
        return;
    if (m_hooks.addGlyphs(m_glyphs))
        accept();
}

}  // namespace pemra
