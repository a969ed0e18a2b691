/*
 * Lets the user choose a bitmap font file and characters, previews each character as a cell
 * picture, and hands one glyph or the whole run to the editor through the callbacks in m_actions.
 * Opening a file, editing the characters field and PrepareToShow lead to ShowCharacters, which
 * plans the import and refills m_chosen, m_names and m_glyphs; these lists share their index with
 * the preview rows. PutInGridClick reads them by the current row, while GenerateAllClick plans the
 * run again with the offset and last glyph name of that moment. Problems are written into labels,
 * and a run past the byte limit needs a confirmation first.
 */
#include "font_dialog.h"

#include "cp1250.h"
#include "font_pictures.h"
#include "font_words.h"
#include "character_names.h"
#include "font_import.h"
#include "listing_generator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace pemra {

namespace {

const char kMiscFixed5x8[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
// QFileDialog splits the filters at ";;"; the second one lets the user pick a font whose name has
// another extension.
const char kFontFileFilter[] = "Bitmapové písmo (*.bdf *.pcf *.pcf.gz *.bdf.gz);;Všetky súbory (*)";

// The characters end with a null, so their length can be found from the pointer alone.
struct Preset {
    const char* title;       // UTF-8
    const char32_t* characters;
};

// The order here is the order in the combo box, shifted by one: its entry 0 is the heading, so
// entry 1 is kPresets[0].
const Preset kPresets[] = {
    {"Číslice 0–9", U"0123456789"},
    {"Šestnástkové číslice 0–9, A–F", U"0123456789ABCDEF"},
    {"Veľké písmená A–Z", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Malé písmená a–z", U"abcdefghijklmnopqrstuvwxyz"},
    {"Tlačiteľné znaky ASCII", U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
    {"Slovenské písmená", U"áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ"},
};

QString FromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Returns a string and not a QChar, because a character above U+FFFF takes two UTF-16 units.
QString CharacterText(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

// encodeName turns the name into the bytes the file system uses, so a name with diacritics still
// finds its file.
std::filesystem::path ToPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// "U+4E00" beside a character that may not show in the dialog's font.
QString CharacterWithCode(char32_t character)
{
    // The code has at least four hexadecimal digits, filled with zeros: 65 gives U+0041, while
    // 0x1F600 keeps its five.
    return QStringLiteral("%1 (U+%2)").arg(CharacterText(character)).arg(static_cast<uint>(character), 4, 16, QChar('0')).toUpper();
}

// The glyph may list fewer cut dots than it counts; then the total is added. With 10 dots listed
// out of 12, the text ends with "spolu 12".
QString CutDotsText(const FontGlyph& glyph)
{
    QStringList dots;
    for (const CellDot& dot : glyph.cutDots)
        dots << QStringLiteral("(%1, %2)").arg(dot.column).arg(dot.row);
    QString text = FromUtf8("Orezané body (stĺpec, riadok): ") + dots.join(", ");
    if (glyph.cutDotCount > glyph.cutDots.size())
        text += FromUtf8(" a ďalšie, spolu %1").arg(glyph.cutDotCount);
    return text;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new FontProblem has no text here.
QString FontProblemText(FontProblem problem)
{
    switch (problem) {
    case FontProblem::Unreadable:
        return FromUtf8("Súbor sa nedá otvoriť ani prečítať, alebo to nie je obyčajný súbor.");
    case FontProblem::TooLarge:
        return FromUtf8("Súbor je na bitmapové písmo príliš veľký (najviac 4 MB, aj rozbalený, "
                        "a bitmapy znakov najviac 1024 × 1024 bodov).");
    case FontProblem::NotAFont:
        return FromUtf8("Súbor nie je písmo BDF ani PCF, alebo je poškodený či neúplný.");
    case FontProblem::NoBitmapStrike:
        return FromUtf8("Písmo nemá bitmapy, len obrysy: vyberte bitmapové písmo (BDF alebo PCF).");
    case FontProblem::NoUnicodeMap:
        return FromUtf8("Písmo nemá mapu znakov Unicode, jeho znaky sa preto nedajú vyhľadať.");
    }
    // Reached just for a value outside the enumeration; the caller then gets an empty string.
    return {};
}

// CreateControls has to run before OpenFontFile, which writes into the labels and fields at once.
// Without a default font the empty name leads to the hint to choose a file.
FontDialog::FontDialog(FontDialogActions actions, QWidget* parent)
    : QDialog(parent), m_actions(std::move(actions))
{
    setObjectName("FontDialog");
    setWindowTitle(FromUtf8("Písmo"));
    CreateControls();
    OpenFontFile(DefaultFontFile());
}

FontDialog::~FontDialog() = default;

// Checks only that the file exists; whether it can be read as a font is found out by OpenFontFile.
QString FontDialog::DefaultFontFile()
{
    const QString file = QString::fromLatin1(kMiscFixed5x8);
    return QFileInfo::exists(file) ? file : QString();
}

// The widgets get the dialog as parent, which deletes them. The signals are connected last, so
// setting up the controls runs no handler.
void FontDialog::CreateControls()
{
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName("FontFile");
    // Sends the field's events through eventFilter first, which is how Enter there gets its own
    // meaning.
    m_fileEdit->installEventFilter(this);
    m_chooseButton = new QPushButton(FromUtf8("Vybrať…"), this);
    m_chooseButton->setObjectName("ChooseFont");
    m_fontInfo = new QLabel(this);
    m_fontInfo->setObjectName("FontInfo");
    m_fontInfo->setWordWrap(true);

    m_characters = new QLineEdit(this);
    m_characters->setObjectName("Characters");
    // The limit counts UTF-16 units, so a character above U+FFFF uses two of them.
    m_characters->setMaxLength(kMaxCharacters);
    m_presets = new QComboBox(this);
    m_presets->setObjectName("Presets");
    m_presets->addItem(FromUtf8("Predvoľby…"));
    for (const Preset& preset : kPresets)
        m_presets->addItem(FromUtf8(preset.title));

    m_previews = new QListWidget(this);
    m_previews->setObjectName("Previews");
    m_previews->setViewMode(QListView::IconMode);
    m_previews->setResizeMode(QListView::Adjust);
    m_previews->setMovement(QListView::Static);
    // The icon size equals the size of the pictures, so the view does not have to shrink them.
    m_previews->setIconSize(FontGlyphPictureSize());
    m_previews->setGridSize(QSize(88, 84));
    m_previews->setWordWrap(true);
    m_previews->setSelectionMode(QAbstractItemView::SingleSelection);
    m_previews->setMinimumSize(560, 280);

    m_summary = new QLabel(this);
    m_summary->setObjectName("Summary");
    m_summary->setWordWrap(true);
    m_message = new QLabel(this);
    m_message->setObjectName("Message");
    m_message->setWordWrap(true);
    m_message->setStyleSheet("color: #b00000;");

    m_putInGrid = new QPushButton(FromUtf8("Do mriežky"), this);
    m_putInGrid->setObjectName("PutInGrid");
    m_generateAll = new QPushButton(FromUtf8("Generuj všetky"), this);
    m_generateAll->setObjectName("GenerateAll");
    m_close = new QPushButton(FromUtf8("Zavrieť"), this);
    m_close->setObjectName("Close");
    // Enter anywhere but in the file field runs "Generuj všetky", whichever button has the focus.
    m_generateAll->setDefault(true);
    // A push button in a dialog is auto-default unless told otherwise, and would take over Enter
    // when it gets the focus.
    m_putInGrid->setAutoDefault(false);
    m_close->setAutoDefault(false);
    m_chooseButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    auto* fileLabel = new QLabel(FromUtf8("&Súbor písma:"), this);
    // The buddy makes the label's underlined letter, here Alt+S, move the focus into the field.
    fileLabel->setBuddy(m_fileEdit);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(m_fileEdit, 0, 1);
    grid->addWidget(m_chooseButton, 0, 2);
    grid->addWidget(m_fontInfo, 1, 1, 1, 2);
    auto* charactersLabel = new QLabel(FromUtf8("&Znaky:"), this);
    charactersLabel->setBuddy(m_characters);
    grid->addWidget(charactersLabel, 2, 0);
    grid->addWidget(m_characters, 2, 1);
    grid->addWidget(m_presets, 2, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_putInGrid);
    buttons->addStretch();
    buttons->addWidget(m_generateAll);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch gives the spare height of a resized dialog to the previews.
    layout->addWidget(m_previews, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    connect(m_chooseButton, &QPushButton::clicked, this, &FontDialog::ChooseFontFile);
    // textChanged also fires for setText, so a preset refreshes the previews without a call of its
    // own.
    connect(m_characters, &QLineEdit::textChanged, this, &FontDialog::ShowCharacters);
    // activated fires for the user's choice and not for setCurrentIndex, so ApplyPreset can reset
    // the box without running again.
    connect(m_presets, &QComboBox::activated, this, &FontDialog::ApplyPreset);
    // The slot ignores the item passed and takes the current row, which the double click has
    // already set.
    connect(m_previews, &QListWidget::itemDoubleClicked, this, &FontDialog::PutInGridClick);
    connect(m_putInGrid, &QPushButton::clicked, this, &FontDialog::PutInGridClick);
    connect(m_generateAll, &QPushButton::clicked, this, &FontDialog::GenerateAllClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

bool FontDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the file field opens the typed file instead of generating.
    if (watched == m_fileEdit && event->type() == QEvent::KeyPress) {
        // The cast is valid because the event type was checked above. Key_Enter is the key on the
        // numeric keypad.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenFontFile(m_fileEdit->text());
            // Ends the key press here; if it went on, the dialog would press its default button
            // and generate the glyphs.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FontDialog::PrepareToShow()
{
    // The names depend on the last glyph generated, and the byte count on the offset.
    ShowCharacters();
    m_characters->setFocus();
    // With the old text selected, the first key typed replaces it.
    m_characters->selectAll();
}

void FontDialog::ChooseFontFile()
{
    // Starts in the folder of the last file named, even if that file could not be used as a font.
    const QString folder = m_fontFile.isEmpty() ? QStringLiteral("/usr/share/fonts/X11/misc")
                                                 : QFileInfo(m_fontFile).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, FromUtf8("Súbor písma"), folder, FromUtf8(kFontFileFilter));
    // An empty name means the user cancelled; the current font then stays.
    if (!file.isEmpty())
        OpenFontFile(file);
}

// The old font is dropped before the new one is tried, so after a failure m_font is empty and both
// actions refuse to run. Each outcome ends in ShowCharacters, which clears previews left from the
// old font.
void FontDialog::OpenFontFile(const QString& file)
{
    m_fileEdit->setText(file);
    m_fontFile = file;
    m_font.reset();
    // Clears the message of an earlier attempt before this one can set its own.
    ShowMessage({});
    if (file.isEmpty()) {
        m_fontInfo->setText(FromUtf8("Vyberte súbor bitmapového písma (BDF, PCF alebo PCF.gz), "
                                     "napríklad 5x8.pcf.gz z balíka xfonts-base."));
    } else {
        try {
            m_font = BitmapFont::Open(ToPath(file));
            QString info = FromUtf8("%1: výška %2, %3.")
                               .arg(QString::fromStdString(m_font->FamilyName()))
                               .arg(SlovakCount(m_font->StrikeHeight(), kDots))
                               .arg(SlovakCount(static_cast<std::int64_t>(m_font->CharacterCount()), kCharacters));
            // Another height is no error: the font stays usable, and the note just prepares the
            // user for cut glyphs.
            if (m_font->StrikeHeight() != kPreferredStrikeHeight)
                info += FromUtf8(" Písmo nie je 8 bodov vysoké: znaky sa vložia bez zmeny veľkosti "
                                 "a čo sa do mriežky 5 × 8 nezmestí, sa oreže.");
            m_fontInfo->setText(info);
        } catch (const FontError& error) {
            m_fontInfo->setText(FromUtf8("Písmo sa nedá použiť."));
            ShowMessage(QFileInfo(file).fileName() + ": " + FontProblemText(error.Problem()));
        }
    }
    ShowCharacters();
}

void FontDialog::ApplyPreset(int index)
{
    // Index 0 is the heading and changes nothing; the upper bound keeps index - 1 inside kPresets.
    if (index >= 1 && index <= static_cast<int>(std::size(kPresets))) {
        // The view measures the characters up to their null, and fromUcs4 gets that length
        // explicitly.
        const std::u32string_view characters = kPresets[index - 1].characters;
        m_characters->setText(QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size())));
    }
    // Back to the heading, because the field can be edited afterwards and then no longer matches
    // the preset.
    m_presets->setCurrentIndex(0);
    m_characters->setFocus();
}

// Rebuilds everything that depends on the font, the typed text, the offset and the last glyph
// name. It also runs without a font: the previews then stay empty, but the summary is still
// updated.
void FontDialog::ShowCharacters()
{
    // toUcs4 joins surrogate pairs, so each code is one character and not half of one.
    const QList<uint> codes = m_characters->text().toUcs4();
    std::u32string typed;
    for (const uint code : codes)
        typed.push_back(static_cast<char32_t>(code));
    // The planner accepts a null font. Callbacks that are not set count as offset 0 and an empty
    // last name.
    FontImport run = PlanFontImport(m_font ? &*m_font : nullptr, typed,
                                    m_actions.currentOffset ? m_actions.currentOffset() : 0,
                                    m_actions.lastGlyphName ? m_actions.lastGlyphName() : Text());
    // All three lists come from the same plan and must be replaced together, since an index into
    // one is used in the others.
    m_chosen = std::move(run.characters);
    m_names = std::move(run.names);
    m_glyphs = std::move(run.glyphs);
    m_previews->clear();
    if (m_font) {
        for (std::size_t i = 0; i < m_chosen.size(); ++i) {
            const FontGlyph& glyph = m_glyphs[i];
            // The name under the character, unless it is the character itself.
            const QString character = CharacterText(m_chosen[i]);
            // Glyph names are kept as CP1250 bytes and have to be decoded before they are compared
            // or shown.
            const QString name = DecodeCp1250(m_names[i]);
            auto* item = new QListWidgetItem(PreviewIcon(glyph),
                                             name == character ? character : character + "\n" + name);
            QString tip = FromUtf8("Názov: %1").arg(DecodeCp1250(m_names[i]));
            switch (glyph.fit) {
            case FontGlyph::Fit::Whole:
                break;
            case FontGlyph::Fit::Clipped:
                tip += "\n" + CutDotsText(glyph);
                break;
            case FontGlyph::Fit::Missing:
                tip += FromUtf8("\nPísmo tento znak nemá.");
                break;
            case FontGlyph::Fit::Broken:
                tip += FromUtf8("\nBitmapa znaku sa nedá prečítať.");
                break;
            }
            item->setToolTip(tip);
            // A screen reader names the preview by its glyph, and reads how it fits as its description.
            item->setData(Qt::AccessibleTextRole, name == character ? FromUtf8("Znak %1").arg(character)
                                                                    : FromUtf8("Znak %1, názov %2").arg(character, name));
            item->setData(Qt::AccessibleDescriptionRole, tip);
            item->setData(Qt::UserRole, static_cast<int>(glyph.fit));
            // One item is added for each character, in order, so a preview's row is also its index
            // in m_chosen, m_names and m_glyphs.
            m_previews->addItem(item);
        }
        // Makes the first preview current, so a character can be put into the grid without
        // clicking one first.
        if (m_previews->count() > 0)
            m_previews->setCurrentRow(0);
    }
    ShowSummary();
}

QIcon FontDialog::PreviewIcon(const FontGlyph& glyph) const
{
    // Drawn at the screen's resolution, so that Qt does not scale (and blur) it.
    return QIcon(QPixmap::fromImage(FontGlyphPicture(glyph, m_previews->devicePixelRatioF())));
}

// Foretells the offsets the run would take, without changing anything.
void FontDialog::ShowSummary()
{
    if (m_chosen.empty()) {
        m_summary->setText(FromUtf8("Napíšte znaky, ktoré sa majú vziať z písma, alebo vyberte predvoľbu."));
        return;
    }
    const std::int64_t start = m_actions.currentOffset ? m_actions.currentOffset() : 0;
    // Counted in 64 bits, wider than the 32-bit offset, so adding the run's length to a high
    // offset does not overflow.
    const std::int64_t bytes = static_cast<std::int64_t>(m_chosen.size()) * kBytesPerGlyph;
    const std::int64_t last = start + bytes - 1;
    std::size_t clipped = 0;
    // Missing and broken glyphs are not counted here; their previews show them, and
    // GenerateAllClick refuses them.
    for (const FontGlyph& glyph : m_glyphs)
        clipped += glyph.fit == FontGlyph::Fit::Clipped ? 1 : 0;
    QString text = FromUtf8("%1: %2 tabuľky, offset %3 až %4.")
                       .arg(SlovakCount(static_cast<std::int64_t>(m_chosen.size()), kCharacters))
                       .arg(SlovakCount(bytes, kBytes))
                       .arg(start)
                       .arg(last);
    // At 5 bytes a glyph, 51 characters from offset 0 end at 254 and give no warning, while 52 end
    // at 259 and do.
    if (last > 255)
        text += FromUtf8(" Tabuľka tak presiahne 255, najvyšší offset, ktorý udrží bajt.");
    if (clipped > 0)
        text += FromUtf8(" Orezaných znakov (v červenom rámiku): %1.").arg(clipped);
    m_summary->setText(text);
}

// An empty text hides the label, so it takes no room in the layout.
void FontDialog::ShowMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

// Works on the glyphs of the last ShowCharacters and keeps their order, so the list reads in the
// order of the previews.
QString FontDialog::UnusableCharacters(FontGlyph::Fit fit) const
{
    QStringList characters;
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        if (m_glyphs[i].fit == fit)
            characters << CharacterWithCode(m_chosen[i]);
    }
    return characters.join(", ");
}

// Needs m_actions.putInGrid to be set. The dialog closes only after the glyph was handed over; a
// refusal leaves it open with a message.
void FontDialog::PutInGridClick()
{
    if (!m_font) {
        ShowMessage(FromUtf8("Najprv vyberte súbor písma, ktoré sa dá použiť."));
        return;
    }
    const int row = m_previews->currentRow();
    // currentRow is -1 when no preview is current, so the sign is tested before the cast to an
    // unsigned index.
    if (row < 0 || static_cast<std::size_t>(row) >= m_glyphs.size()) {
        ShowMessage(FromUtf8("Vyberte znak, ktorý sa má vložiť do mriežky."));
        return;
    }
    const FontGlyph& glyph = m_glyphs[static_cast<std::size_t>(row)];
    // A clipped glyph may go into the grid, as its remaining dots are a usable drawing.
    if (glyph.fit == FontGlyph::Fit::Missing || glyph.fit == FontGlyph::Fit::Broken) {
        ShowMessage(FromUtf8("Písmo nemá znak %1, ktorý by sa dal použiť.").arg(CharacterWithCode(m_chosen[static_cast<std::size_t>(row)])));
        return;
    }
    m_actions.putInGrid(glyph.pattern, m_names[static_cast<std::size_t>(row)]);
    accept();
}

void FontDialog::GenerateAllClick()
{
    if (!m_font) {
        ShowMessage(FromUtf8("Najprv vyberte súbor písma, ktoré sa dá použiť."));
        return;
    }
    // Planned again and not taken from the previews, so that names and offsets follow the editor's
    // state at the click.
    const FontImport run = PlanFontImport(&*m_font, m_chosen, m_actions.currentOffset(),
                                          m_actions.lastGlyphName ? m_actions.lastGlyphName() : Text());
    // One missing or broken character refuses the whole run, so the editor never gets a part of
    // it. Clipped characters do not appear among the refusals.
    switch (run.Refused()) {
    case FontImport::Refusal::None:
        break;
    case FontImport::Refusal::NoCharacters:
        ShowMessage(FromUtf8("Napíšte znaky, ktoré sa majú generovať, alebo vyberte predvoľbu."));
        return;
    case FontImport::Refusal::MissingCharacters:
        ShowMessage(FromUtf8("Písmo nemá tieto znaky: %1. Vynechajte ich; nič sa negenerovalo.")
                        .arg(UnusableCharacters(FontGlyph::Fit::Missing)));
        return;
    case FontImport::Refusal::BrokenCharacters:
        ShowMessage(FromUtf8("Bitmapy týchto znakov sa v písme nedajú prečítať: %1. Nič sa negenerovalo.")
                        .arg(UnusableCharacters(FontGlyph::Fit::Broken)));
        return;
    }
    const std::int64_t start = run.firstOffset;
    const std::int64_t last = run.lastOffset;
    if (run.PastByteLimit()) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                        FromUtf8("%1 %2 %3 tabuľky, od offsetu %4 po %5, a to je viac "
                                 "ako 255, najvyšší offset, ktorý udrží bajt. Generovať ich aj tak?")
                            .arg(SlovakCount(static_cast<std::int64_t>(m_chosen.size()), kCharacters))
                            .arg(FromUtf8(SlovakForm(static_cast<std::int64_t>(m_chosen.size()), kTakes)))
                            .arg(SlovakCount(last - start + 1, kBytes))
                            .arg(start)
                            .arg(last),
                        QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(FromUtf8("Áno"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(FromUtf8("Nie"), QMessageBox::NoRole);
        // Enter and Escape both answer no, so going past the limit takes a deliberate choice.
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        // Compared with yes and not with no, so closing the box in another way also stops the run.
        if (box.clickedButton() != yes)
            return;
    }
    ShowMessage({});
    // When the editor refuses the run, the dialog stays open with the characters as typed.
    if (m_actions.generateAll(run.NamedGlyphs()))
        accept();
}

}  // namespace pemra
