#include "Upemraznak.h"

#include "check_dialog.h"
#include "cp1250.h"
#include "dot_painting.h"
#include "label_rules.h"
#include "name_check.h"
#include "status_line.h"
#include "edit_history.h"
#include "file_dialogs.h"
#include "grid_group.h"
#include "name_typing.h"
#include "font_dialog.h"
#include "glyph_previews.h"
#include "keyboard_return.h"
#include "keyboard_road.h"
#include "listing_files.h"
#include "listing_view.h"
#include "message_boxes.h"
#include "recovery_copy.h"
#include "recovery_question.h"
#include "recent_pairs.h"
#include "editor_settings.h"
#include "source_commands.h"
#include "tool_window_place.h"
#include "whole_number.h"
#include "window_icon.h"
#include "window_menus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pemra {

namespace {

constexpr QSize kClientSize(745, 328);

const char kUnencodableName[] = "Názov znaku obsahuje znak, ktorý sa nedá zapísať v kódovaní Windows-1250!!!";

struct TransformCommand {
    Command command;
    GridTransform transform;
};

constexpr TransformCommand kTransformCommands[] = {
    {Command::Invert, GridTransform::Invert},
    {Command::ShiftUp, GridTransform::ShiftUp},
    {Command::ShiftDown, GridTransform::ShiftDown},
    {Command::ShiftLeft, GridTransform::ShiftLeft},
    {Command::ShiftRight, GridTransform::ShiftRight},
    {Command::MirrorLeftRight, GridTransform::MirrorLeftRight},
    {Command::MirrorTopBottom, GridTransform::MirrorTopBottom},
};

// A command's text as a step's name: without its key's "&".
QString StepName(const QAction* action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

std::filesystem::path ToPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// The designed face first, then faces of its metrics, and one that every system has. Only the
// installed ones are named: for a face it does not have, Qt first asks the font configuration
// for the whole list of its substitutes, which costs as much as a font's loading. With none of
// them installed, Qt's own substitutes are what is left.
const QStringList& SansSerifFamilies()
{
    static const QStringList families = [] {
        const QStringList designed = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                      "DejaVu Sans"};
        const QStringList installed = QFontDatabase::families();
        QStringList found;
        for (const QString& family : designed) {
            if (installed.contains(family))
                found << family;
        }
        return found.isEmpty() ? designed : found;
    }();
    return families;
}

QFont SansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies(SansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// Centred on the screen's free area, with the top-left corner always on it: at a high scale
// factor the window may be larger than the screen, and then its menu and title stay in reach.
QRect CentredOnScreen(QSize size, const QRect& available)
{
    QRect rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    rect.moveLeft(std::max(available.left(), std::min(rect.left(), available.right() + 1 - size.width())));
    rect.moveTop(std::max(available.top(), std::min(rect.top(), available.bottom() + 1 - size.height())));
    return rect;
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace

TFormZnak::TFormZnak(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormZnak");
    setWindowTitle("Pemra Editor Znakov");
    setWindowIcon(MakeWindowIcon());
    // The window's font is the application's too, so that its menus and boxes speak in it and
    // Qt loads one font less at start: a line edit first lays out its text in the
    // application's font, before it takes the window's.
    QApplication::setFont(SansSerif(11));
    setFont(SansSerif(11));

    m_area = new QWidget(this);
    m_area->setObjectName("DesignedArea");
    m_area->setFixedSize(kClientSize);
    m_area->setBackgroundRole(QPalette::Button);
    m_area->setAutoFillBackground(true);
    setCentralWidget(m_area);

    m_state.SetHooks({
        [this] { RedrawPreviews(); },
        [this](std::int32_t offset) { ShowOffset(offset); },
        [this](const Text& text) {
            ShowNotice(DecodeCp1250(text));
            // A notice about the name: the focus goes back to the name field.
            if (text == notices::kEmptyName || text == notices::kRepeatedName)
                Edit_znak->setFocus(Qt::OtherFocusReason);
        },
    });

    m_codeGlyphs = std::make_unique<GlyphReader>(m_state.CodeListing());
    CreateControls();
    m_history = new EditHistory(m_state, *this, this);
    m_nameTyping = new NameTyping(Edit_znak, *m_history, this);  // typing is a step of the history
    m_recovery = std::make_unique<RecoveryCopy>(m_state, [this] { return Edit_znak->text(); }, RecoveryCopy::DefaultFolder());
    // Told at every failed write, and kept in the status line until a write succeeds again.
    m_recovery->OnFailure([this](const QString& why) {
        const QString told = QString::fromUtf8("Kópiu neuloženej práce sa nepodarilo zapísať: ");
        if (!why.isEmpty())
            statusBar()->showMessage(told + why);
        else if (statusBar()->currentMessage().startsWith(told))
            statusBar()->clearMessage();
    });
    CreateMenus();
    ConnectHandlers();
    SetFocusOrder();

    // As wide as the designed area, and taller by the menu bar and the status line only.
    statusBar()->setSizeGripEnabled(false);
    setFixedSize(kClientSize.width(),
                 menuBar()->sizeHint().height() + kClientSize.height() + statusBar()->sizeHint().height());

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(CentredOnScreen(size(), screen->availableGeometry()));
}

TFormZnak::~TFormZnak()
{
    // The history, the views and the tool windows follow the listings of m_state, which goes
    // before the base class would delete them: they go first. A stroke in progress ends while
    // its history is still there.
    m_painter->EndStroke();
    delete m_history;
    delete m_nameField;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFormZnak::CreateControls()
{
    Label2 = Place(new QLabel("Radi:", m_area), "Label2", 8, 20, 33, 16);
    Label2->setFont(SansSerif(13));
    Edit_znak = Place(new QLineEdit(m_area), "Edit_znak", 48, 16, 57, 21);
    Edit_znak->setMaxLength(std::numeric_limits<int>::max());
    Label1 = Place(new QLabel("Offset:", m_area), "Label1", 112, 20, 31, 13);
    Edit_offset = Place(new QLineEdit("0", m_area), "Edit_offset", 152, 16, 57, 21);
    // A screen reader names the fields by their captions (no mnemonic is added to them).
    Label2->setBuddy(Edit_znak);
    Label1->setBuddy(Edit_offset);

    // The boxes in their group, at their designed places in the window.
    auto* grid = new GridGroup(m_area, QRect(24, 48, 16 * 4 + 17, 16 * 7 + 17));
    for (int n = 1; n <= GlyphPattern::kCells; ++n) {
        const int cell = n - 1;
        const QByteArray name = "CheckBox" + QByteArray::number(n);
        QCheckBox* box = Place(new QCheckBox(grid), name.constData(), 16 * (cell / 8), 16 * (cell % 8), 17, 17);
        box->setAccessibleName(CellBoxName(cell));
        CheckBoxes[static_cast<std::size_t>(cell)] = box;
    }

    Button_vycisti = Place(new QPushButton(QString::fromUtf8("Vyčisti pole"), m_area), "Button_vycisti", 136, 48, 73, 25);
    Button_generuj = Place(new QPushButton("Generuj", m_area), "Button_generuj", 136, 88, 75, 25);
    Button_zmaz = Place(new QPushButton(QString::fromUtf8("Zmaž"), m_area), "Button_zmaz", 136, 120, 75, 25);
    Button_do_suboru =
        Place(new QPushButton(QString::fromUtf8("Ulož do súboru"), m_area), "Button_do_suboru", 128, 160, 91, 25);
    Button_zo_suboru =
        Place(new QPushButton(QString::fromUtf8("Načítaj zo súboru"), m_area), "Button_zo_suboru", 128, 192, 91, 25);

    ImageVelky = Place(new PreviewImage(QSize(80, 128), m_area), "ImageVelky", 24, 192, 80, 128);
    ImageMaly = Place(new PreviewImage(QSize(20, 32), m_area), "ImageMaly", 160, 248, 20, 32);
    m_painter = new DotPainter(ImageVelky, [this](int dot) { return m_state.Pattern().Cell(dot); });

    MemoKod = Place(new ListingView(m_state.CodeListing(), ListingView::Wrap::Lines, m_area), "MemoKod", 232, 8, 249, 313);
    MemoOffset =
        Place(new ListingView(m_state.OffsetListing(), ListingView::Wrap::None, m_area), "MemoOffset", 488, 7, 257, 313);
    MemoKod->setFont(SansSerif(13));
    MemoOffset->setFont(SansSerif(13));
    MemoKod->setAccessibleName(QString::fromUtf8("Výpis kódu"));
    MemoOffset->setAccessibleName(QString::fromUtf8("Výpis offsetov"));

    m_nameField = new NameField(Edit_znak, m_state, this);
    m_statusLine = new StatusLine(statusBar(), m_state);
}

void TFormZnak::CreateMenus()
{
    m_menus = new WindowMenus(this);
    m_fileDialogs = std::make_unique<ListingFileDialogs>(this);
    m_recentPairs = new RecentPairs(m_menus->Submenu(Command::Recent),
                                    [this](const QString& codeFile) { OpenRecentPair(codeFile); });
}

void TFormZnak::ConnectHandlers()
{
    for (int n = 1; n <= GlyphPattern::kCells; ++n) {
        // toggled also fires when the program changes the state, as "Vyčisti pole" relies on.
        connect(CheckBoxes[static_cast<std::size_t>(n - 1)], &QCheckBox::toggled, this,
                [this, n](bool checked) { CheckBoxClick(n, checked); });
    }
    connect(Button_generuj, &QPushButton::clicked, this, &TFormZnak::Button_generujClick);
    connect(Button_zmaz, &QPushButton::clicked, this, &TFormZnak::Button_zmazClick);
    connect(Button_vycisti, &QPushButton::clicked, this, &TFormZnak::Button_vycistiClick);
    // textChanged fires for typing and for setText, but only when the text really changes.
    connect(Edit_offset, &QLineEdit::textChanged, this, &TFormZnak::Edit_offsetChange);
    connect(Button_do_suboru, &QPushButton::clicked, this, &TFormZnak::Button_do_suboruClick);
    connect(Button_zo_suboru, &QPushButton::clicked, this, &TFormZnak::Button_zo_suboruClick);

    // The menu's file commands are the buttons' own.
    connect(m_menus->Action(Command::Load), &QAction::triggered, Button_zo_suboru, &QPushButton::click);
    // Uložiť writes the pair in place; Uložiť ako… is the button's road.
    connect(m_menus->Action(Command::Save), &QAction::triggered, this, [this] { RunHandler([this] { SaveInPlace(); }); });
    connect(m_menus->Action(Command::SaveAs), &QAction::triggered, Button_do_suboru, &QPushButton::click);
    // Ends through closing the window, so the unsaved-work question comes as on closing.
    connect(m_menus->Action(Command::Quit), &QAction::triggered, this, &QWidget::close);
    connect(m_menus->Action(Command::About), &QAction::triggered, this, &TFormZnak::ShowAbout);

    QAction* undo = m_menus->Action(Command::Undo);
    QAction* redo = m_menus->Action(Command::Redo);
    connect(undo, &QAction::triggered, this, &TFormZnak::Undo);
    connect(redo, &QAction::triggered, this, &TFormZnak::Redo);
    QUndoStack& history = History();
    const QString undoVerb = undo->text();
    const QString redoVerb = redo->text();
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&history, &QUndoStack::undoTextChanged, undo,
            [undo, undoVerb](const QString& step) { undo->setText(StepCommandText(undoVerb, step)); });
    connect(&history, &QUndoStack::redoTextChanged, redo,
            [redo, redoVerb](const QString& step) { redo->setText(StepCommandText(redoVerb, step)); });
    connect(m_menus->Action(Command::ClearGrid), &QAction::triggered, Button_vycisti, &QPushButton::click);
    for (const TransformCommand& entry : kTransformCommands) {
        QAction* action = m_menus->Action(entry.command);
        connect(action, &QAction::triggered, this,
                [this, action, transform = entry.transform] { ApplyTransform(transform, StepName(action)); });
    }

    // A stroke is one step from pressing the button to releasing it.
    connect(m_painter, &DotPainter::StrokeStarted, this, [this] { m_history->Begin(); });
    connect(m_painter, &DotPainter::DotsPainted, this, &TFormZnak::PaintDots);
    connect(m_painter, &DotPainter::StrokeEnded, this, [this] { m_history->End(QString::fromUtf8("Kreslenie")); });
    connect(m_painter, &DotPainter::MenuRequested, this, &TFormZnak::ShowPreviewMenu);
    // The grid's boxes have the large preview's menu of the transforms (the menu key, Shift+F10,
    // a right click): a box has no menu of its own, so the request reaches the grid's group.
    QWidget* grid = CheckBoxes[0]->parentWidget();
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](QPoint place) { ShowPreviewMenu(grid->mapToGlobal(place)); });
    connect(m_menus->Action(Command::Font), &QAction::triggered, this, &TFormZnak::ShowFontDialog);
    InstallSourceCommands(this, m_menus->Action(Command::Export), m_menus->Action(Command::AddFromSource),
                          {&m_state, m_codeGlyphs.get(),
                           [this](const std::vector<NamedGlyph>& glyphs) { return GenerateAll(glyphs); },
                           &OpenEditorSettings});

    // After Edit_offsetChange, which stores the offset the status line counts from.
    connect(Edit_offset, &QLineEdit::textChanged, m_statusLine, &StatusLine::Refresh);
    connect(m_nameField, &NameField::SummaryChanged, m_statusLine, &StatusLine::ShowNameFinding);
    connect(m_menus->Action(Command::CheckAssembler), &QAction::triggered, this, &TFormZnak::RunAssemblerCheck);
    connect(m_menus->Menu(MenuId::Tools), &QMenu::aboutToShow, this, &TFormZnak::UpdateCheckAction);
    m_menus->Menu(MenuId::Tools)->setToolTipsVisible(true);
    UpdateCheckAction();
    ConnectGlyphCommands();

    // The recovery copy follows the listings itself; the other values are announced here.
    connect(Edit_znak, &QLineEdit::textChanged, m_recovery.get(), &RecoveryCopy::Changed);
    connect(Edit_offset, &QLineEdit::textChanged, m_recovery.get(), &RecoveryCopy::Changed);
    for (QCheckBox* box : CheckBoxes)
        connect(box, &QCheckBox::toggled, m_recovery.get(), &RecoveryCopy::Changed);

    // The keyboard road: draw with the arrows and Space, type the name, Enter generates.
    connect(Edit_znak, &QLineEdit::returnPressed, Button_generuj, &QPushButton::click);
    new KeyboardReturn(this);
    m_keyboard = new KeyboardRoad(CheckBoxes, GlyphPattern::kRows,
                                  {Button_generuj, Button_zmaz, Button_vycisti, Button_do_suboru, Button_zo_suboru},
                                  this);
}

void TFormZnak::SetFocusOrder()
{
    QWidget* order[] = {Button_generuj, MemoKod, Button_zmaz, Button_do_suboru, Button_zo_suboru,
                        Edit_offset, Edit_znak, MemoOffset, Button_vycisti};
    QWidget* previous = CheckBoxes[0];
    for (std::size_t i = 1; i < CheckBoxes.size(); ++i) {
        setTabOrder(previous, CheckBoxes[i]);
        previous = CheckBoxes[i];
    }
    for (QWidget* widget : order) {
        setTabOrder(previous, widget);
        previous = widget;
    }
}

template <typename Handler>
void TFormZnak::RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const ConversionError& error) {
        ShowErrorBox(DecodeCp1250(error.what()));
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

void TFormZnak::RunCommand(const std::function<void()>& handler)
{
    RunHandler(handler);
}

void TFormZnak::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // The first control of the focus order takes the focus, and shows it as the keyboard's
        // focus, so the frame is visible before any key was pressed.
        CheckBoxes[0]->setFocus(Qt::TabFocusReason);
        setAttribute(Qt::WA_KeyboardFocusChange);
        // The window asks for the keyboard itself: without a window manager nothing else gives
        // it, and the menu keys would wait for the first click.
        activateWindow();
    }
}

void TFormZnak::closeEvent(QCloseEvent* event)
{
    if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Close)) {
        event->ignore();
        return;
    }
    // Saved or let go: a copy kept for the session's end is not wanted any more.
    m_recovery->RemoveAtEnd();
    event->accept();
}

// --- The end of the session: a signal (SIGTERM, SIGHUP, SIGINT) and the desktop's logout. ---

void TFormZnak::EndWithoutQuestion()
{
    // Let go at the logout, and not changed since: nothing to keep.
    if (m_workLetGo == m_state.ListingsRevision())
        m_recovery->RemoveAtEnd();
    else
        m_recovery->EndKeepingUnsavedWork();
    QCoreApplication::exit(0);
}

bool TFormZnak::SessionEnds(SessionQuestion question)
{
    if (!HasUnsavedGlyphs())
        return true;
    if (question == SessionQuestion::NotAllowed) {
        // No question may be asked: the copy keeps the work for the next start.
        m_recovery->EndKeepingUnsavedWork();
        return true;
    }
    m_recovery->WriteNow();
    if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Close))
        return false;
    // Saved, or "Neukladať": the end that follows keeps no copy.
    m_workLetGo = m_state.ListingsRevision();
    m_recovery->RemoveAtEnd();
    return true;
}

// --- end of the session's end ---

bool TFormZnak::MayDiscardGlyphs(UnsavedGlyphsOccasion occasion)
{
    if (!HasUnsavedGlyphs())
        return true;
    switch (AskAboutUnsavedGlyphs(occasion)) {
    case UnsavedGlyphsAnswer::SaveFirst: {
        bool saved = false;
        RunHandler([&] { saved = SavePair(); });
        return saved;
    }
    case UnsavedGlyphsAnswer::Discard:
        return true;
    case UnsavedGlyphsAnswer::Cancel:
        break;
    }
    return false;
}

void TFormZnak::FormShow()
{
    RunHandler([this] {
        m_state.ResetEditor();
        MarkSaved();
    });
}

void TFormZnak::CheckBoxClick(int number, bool checked)
{
    RunHandler([&] {
        RecordStep(QString::fromUtf8(checked ? "Zapni bod" : "Vypni bod"),
                   [&] { m_state.SetCell(number - 1, checked); });
    });
}

void TFormZnak::Button_generujClick()
{
    RunHandler([this] {
        const std::optional<Text> name = EncodeCp1250(Edit_znak->text());
        if (!name) {
            ShowNotice(QString::fromUtf8(kUnencodableName));
            Edit_znak->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!name->empty() && !MayGenerateName(*name))
            return;
        // Only a name that would be accepted is asked about; the refusals come as specified.
        if (!name->empty() && *name != m_state.LastGlyphName()) {
            const LabelCheck check = CheckLabel(*name);
            if (check.verdict == LabelVerdict::Broken && !AskGenerateAnyway(BrokenNameQuestion(*name, check)))
                return;
        }
        RecordStep("Generuj " + Edit_znak->text(), [&] { m_state.GenerateGlyph(*name); });
        m_nameField->Update();
    });
}

void TFormZnak::Button_zmazClick()
{
    RunHandler([this] {
        RecordStep(QString::fromUtf8("Zmaž"), [this] { m_state.DeleteLastGlyph(); });
        m_nameField->Update();
    });
}

void TFormZnak::Button_vycistiClick()
{
    RunHandler([this] {
        // Each box that changes runs its own handler; together they make one step.
        RecordStep(QString::fromUtf8("Vyčisti pole"), [this] {
            for (QCheckBox* box : CheckBoxes)
                box->setChecked(false);
        });
    });
}

void TFormZnak::Edit_offsetChange(const QString& text)
{
    RunHandler([&] {
        const std::optional<Text> bytes = EncodeCp1250(text);
        if (!bytes) {
            // Not a number in any case; name the text as the user sees it.
            ShowErrorBox(QString::fromUtf8(NotAnIntegerMessage(text.toStdString())));
            Edit_offset->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_state.ApplyOffsetText(*bytes);
    });
}

void TFormZnak::Button_do_suboruClick()
{
    RunHandler([this] { SavePair(); });
}

bool TFormZnak::SavePair()
{
    const QString file = m_fileDialogs->ChooseFileToSave();
    if (file.isEmpty())
        return false;
    SavePairAs(file);
    return true;
}

bool TFormZnak::SaveInPlace()
{
    if (!m_onDisk.Has())
        return SavePair();
    const QStringList changed = m_onDisk.ChangedFiles();
    if (!changed.isEmpty()) {
        switch (AskAboutChangedPair(this, changed)) {
        case ChangedPairAnswer::Overwrite:
            break;
        case ChangedPairAnswer::SaveAs:
            return SavePair();
        case ChangedPairAnswer::Cancel:
            return false;
        }
    }
    SavePairAs(m_onDisk.CodeFile());
    return true;
}

void TFormZnak::SavePairAs(const QString& file)
{
    const PairReport report = SaveListings(m_state, ToPath(file));
    MarkSaved();
    m_recovery->PairLoaded(file);  // the copy now starts from the pair saved
    PairUsed(file);
    statusBar()->showMessage(QString::fromUtf8("Uložené: %1").arg(QFileInfo(file).fileName()), 5000);
    for (const Text& notice : report.notices)
        ShowNotice(DecodeCp1250(notice));
}

void TFormZnak::Button_zo_suboruClick()
{
    RunHandler([this] {
        if (!MayDiscardGlyphs(UnsavedGlyphsOccasion::Load))
            return;
        const QString file = m_fileDialogs->ChooseFileToOpen();
        if (file.isEmpty())
            return;
        LoadPair(file);
    });
}

void TFormZnak::OpenRecentPair(const QString& codeFile)
{
    RunHandler([&] {
        if (m_recentPairs->TakeOffIfGone(codeFile) || !MayDiscardGlyphs(UnsavedGlyphsOccasion::Load))
            return;
        LoadPair(codeFile);
    });
}

void TFormZnak::OpenPair(const QString& file)
{
    QString codeFile = file;
    if (codeFile.endsWith(QString::fromLatin1(kOffsetFileSuffix)) && !QFileInfo(codeFile).isDir())
        codeFile.chop(static_cast<int>(std::strlen(kOffsetFileSuffix)));
    RunHandler([&] { LoadPair(codeFile); });
}

void TFormZnak::LoadPair(const QString& codeFile)
{
    // The loaded pair is the state to come back to, also when its offset does not convert.
    bool loaded = false;
    try {
        RecordStep(QString::fromUtf8("Načítaj ") + QFileInfo(codeFile).fileName(), [&] {
            PairReport report = LoadListings(m_state, ToPath(codeFile));
            loaded = true;
            m_nameField->Update();
            report.notices.push_back(CheckListingPair(m_state.CodeListing(), m_state.OffsetListing(), report.older));
            for (const Text& notice : report.notices)
                if (!notice.empty())
                    ShowNotice(DecodeCp1250(notice));
            RestoreRunningOffset(m_state);
        });
    } catch (...) {
        if (loaded) {
            MarkSaved();
            m_recovery->PairLoaded(codeFile);
            PairUsed(codeFile);
        }
        throw;
    }
    MarkSaved();
    m_recovery->PairLoaded(codeFile);  // the copy keeps the pair's identity, not its listings
    PairUsed(codeFile);
    statusBar()->showMessage(QString::fromUtf8("Načítané: %1").arg(QFileInfo(codeFile).fileName()), 5000);
}

void TFormZnak::PairUsed(const QString& codeFile)
{
    m_onDisk.Remember(codeFile);  // what "Uložiť" writes in place, as it is on disk now
    m_fileDialogs->PairUsed(codeFile);
    m_recentPairs->Add(codeFile);
}

void TFormZnak::ShowAbout()
{
    ShowAboutBox(this);
}

void TFormZnak::UpdateCheckAction()
{
    QAction* action = m_menus->Action(Command::CheckAssembler);
    const bool found = !FindGpasm().isEmpty();
    action->setEnabled(found);
    const QString tip = found ? QString::fromUtf8("Preloží oba zoznamy v gpasm a ukáže, ktorý znak má chybu (F7)")
                              : QString::fromUtf8("Na kontrolu treba gpasm z balíka %1 (apt install %1)")
                                    .arg(QString::fromLatin1(kGpasmPackage));
    action->setToolTip(tip);
    action->setStatusTip(tip);
}

void TFormZnak::RunAssemblerCheck()
{
    UpdateCheckAction();
    if (!m_menus->Action(Command::CheckAssembler)->isEnabled()) {
        statusBar()->showMessage(m_menus->Action(Command::CheckAssembler)->toolTip(), 5000);
        return;
    }
    if (!m_checkDialog) {
        m_checkDialog = new AssemblerCheckDialog(m_state, this);
        connect(m_checkDialog, &AssemblerCheckDialog::GlyphChosen, this,
                [this](std::size_t first, std::size_t count) { MemoKod->SelectLines(first, count); });
        connect(m_checkDialog, &AssemblerCheckDialog::ListingChangedSinceCheck, this, [this] {
            statusBar()->showMessage(QString::fromUtf8("Zoznam sa od kontroly zmenil: skontroluj ho znova (F7)"), 5000);
        });
        // Beside the window rather than over the code listing whose lines it selects. Its frame
        // is taken to be as thick as the window's own.
        if (const QScreen* screen = this->screen()) {
            const QSize decoration = frameGeometry().size() - size();
            const QSize wanted = m_checkDialog->sizeHint().expandedTo(m_checkDialog->size()) + decoration;
            const QSize least = m_checkDialog->minimumSizeHint() + decoration;
            const int clearOf = MemoKod->mapToGlobal(QPoint(MemoKod->width(), 0)).x() + 1;
            if (const std::optional<QRect> place =
                    ToolWindowPlace(frameGeometry(), wanted, least, clearOf, screen->availableGeometry())) {
                m_checkDialog->move(place->topLeft());
                m_checkDialog->resize(place->size() - decoration);
            }
        }
    }
    m_checkDialog->show();
    m_checkDialog->raise();
    m_checkDialog->activateWindow();
    m_checkDialog->Run();
}

void TFormZnak::ShowFontDialog()
{
    if (!m_fontDialog) {
        m_fontDialog = new FontDialog(
            {
                [this](const GlyphPattern& pattern, const Text& name) { PutInGrid(pattern, name); },
                [this](const std::vector<NamedGlyph>& glyphs) { return GenerateAll(glyphs); },
                [this] { return m_state.CurrentOffset(); },
                [this] { return m_state.LastGlyphName(); },
            },
            this);
    }
    m_fontDialog->PrepareToShow();
    m_fontDialog->open();
}

void TFormZnak::PutInGrid(const GlyphPattern& pattern, const Text& name)
{
    RunHandler([&] {
        // Each box that changes runs its own handler; together with the name they make one step.
        RecordStep(QString::fromUtf8("Do mriežky ") + DecodeCp1250(name), [&] {
            for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
                CheckBoxes[static_cast<std::size_t>(cell)]->setChecked(pattern.Cell(cell));
            Edit_znak->setText(DecodeCp1250(name));
        });
    });
}

bool TFormZnak::GenerateAll(const std::vector<NamedGlyph>& glyphs)
{
    bool generated = false;
    RunHandler([&] {
        RecordStep(QString::fromUtf8("Generuj všetky"), [&] {
            generated = m_state.GenerateGlyphs(glyphs);
            if (!generated || glyphs.empty())
                return;
            // The state holds the last drawing already; only the boxes follow it.
            ShowPattern(glyphs.back().pattern);
            Edit_znak->setText(DecodeCp1250(glyphs.back().name));
        });
        m_nameField->Update();
    });
    return generated;
}

void TFormZnak::RecordStep(const QString& text, const std::function<void()>& change)
{
    // A stroke in progress is a step of its own, ended before any other begins.
    m_painter->EndStroke();
    m_history->Begin();
    try {
        change();
    } catch (...) {
        m_history->End(text);
        throw;
    }
    m_history->End(text);
}

QUndoStack& TFormZnak::History()
{
    return m_history->Stack();
}

void TFormZnak::Undo()
{
    m_painter->EndStroke();
    const QString step = History().undoText();
    const int index = History().index();
    RunHandler([this] {
        m_history->Undo();
        m_nameField->Update();
    });
    if (History().index() != index)
        statusBar()->showMessage(QString::fromUtf8("Vzaté späť: ") + step, 5000);
}

void TFormZnak::Redo()
{
    m_painter->EndStroke();
    const QString step = History().redoText();
    const int index = History().index();
    RunHandler([this] {
        m_history->Redo();
        m_nameField->Update();
    });
    if (History().index() != index)
        statusBar()->showMessage(QString::fromUtf8("Znova urobené: ") + step, 5000);
}

void TFormZnak::PaintDots(const QList<int>& dots, bool on)
{
    GlyphPattern pattern = m_state.Pattern();
    for (int dot : dots)
        pattern.SetCell(dot, on);
    ShowPattern(pattern);
}

void TFormZnak::ApplyTransform(GridTransform transform, const QString& text)
{
    RunHandler([&] { RecordStep(text, [&] { ShowPattern(Transformed(m_state.Pattern(), transform)); }); });
}

void TFormZnak::ShowPreviewMenu(QPoint globalPosition)
{
    // Made on first use, from the same commands as the menu bar's.
    if (!m_previewMenu) {
        m_previewMenu = new QMenu(this);
        m_previewMenu->setObjectName("PreviewMenu");
        for (const TransformCommand& entry : kTransformCommands)
            m_previewMenu->addAction(m_menus->Action(entry.command));
        m_previewMenu->addSeparator();
        m_previewMenu->addAction(m_menus->Action(Command::ClearGrid));
    }
    m_previewMenu->popup(globalPosition);
}

void TFormZnak::MarkSaved()
{
    m_history->MarkSaved();
}

void TFormZnak::ShowPattern(const GlyphPattern& pattern)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        QCheckBox* box = CheckBoxes[static_cast<std::size_t>(cell)];
        if (box->isChecked() != pattern.Cell(cell)) {
            // The pattern is set below in one go; the box's own handler would redraw per box.
            const QSignalBlocker blocker(box);
            box->setChecked(pattern.Cell(cell));
        }
    }
    if (!(pattern == m_state.Pattern()))
        m_state.SetPattern(pattern);
}

EditorSnapshot TFormZnak::TakeSnapshot() const
{
    return {m_state.Pattern(), m_state.CurrentOffset(), m_state.LastGlyphName(), m_nameTyping->Name()};
}

void TFormZnak::RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from)
{
    if (!(to.pattern == from.pattern))
        ShowPattern(to.pattern);
    if (to.lastGlyphName != from.lastGlyphName)
        m_state.SetLastGlyphName(to.lastGlyphName);
    if (to.name != from.name)
        m_nameTyping->Show(to.name);
    if (to.offset != from.offset) {
        // Through the offset field, as Generuj and Zmaž write it.
        m_state.SetCurrentOffset(to.offset);
        m_state.ShowCurrentOffset();
    }
}

void TFormZnak::OfferRecovery()
{
    std::vector<AbandonedCopy> copies = FindAbandonedCopies(QDir(m_recovery->Folder()).absolutePath());
    bool asked = false;
    // what: the error's text, with %1 for the copy's name and %2 for what else it names.
    const auto setAside = [](AbandonedCopy& copy, const QString& what, const QString& other = QString()) {
        const QString name = QDir::toNativeSeparators(copy.Path());
        const QString aside = QDir::toNativeSeparators(copy.SetAside());
        ShowErrorBox((other.isNull() ? what.arg(name) : what.arg(name, other)) +
                     (aside.isEmpty() ? QString::fromUtf8("; nedala sa ani odložiť")
                                      : QString::fromUtf8("; je odložená ako „%1“").arg(aside)));
    };
    for (AbandonedCopy& copy : copies) {
        if (!copy.Readable()) {
            setAside(copy,
                     copy.Status() == RecoveryFileContent::Status::Foreign
                         ? QString::fromUtf8("Súbor „%1“ medzi kópiami neuloženej práce nie je kópiou tohto editora")
                     : copy.Status() == RecoveryFileContent::Status::Newer
                         ? QString::fromUtf8("Kópiu neuloženej práce „%1“ zapísala novšia verzia editora, táto ju nevie obnoviť")
                         : QString::fromUtf8("Kópia neuloženej práce „%1“ je neúplná alebo poškodená a nedá sa obnoviť"));
            continue;
        }
        // Work that equals what was last saved or loaded is on the disk already.
        if (copy.Content().saved || (!copy.Content().needsPair && copy.Work().Empty())) {
            copy.Discard();
            continue;
        }
        // One copy per start: the window holds one work; the others wait for the next start.
        if (asked)
            continue;
        if (copy.Content().needsPair && !copy.ReadOnTopOfPair()) {
            const QString pair = QDir::toNativeSeparators(QFile::decodeName(copy.Content().pair->codePath.c_str()));
            setAside(copy,
                     QString::fromUtf8("Kópia neuloženej práce „%1“ obsahuje len zmeny dvojice „%2“, "
                                       "ktorá sa odvtedy zmenila alebo chýba, a tak sa nedá obnoviť"),
                     pair);
            continue;
        }
        asked = true;
        const RecoveredEnd end = copy.Status() == RecoveryFileContent::Status::Cut ? RecoveredEnd::LastChangeMayBeMissing
                                                                                 : RecoveredEnd::Whole;
        switch (AskRestoreWork(copy.Work(), this, end)) {
        case RecoveryAnswer::Restore:
            RestoreWork(copy.Work());
            // This window's own copy holds the work before the old one goes.
            m_recovery->WriteNow();
            copy.Discard();
            break;
        case RecoveryAnswer::Discard:
            copy.Discard();
            break;
        case RecoveryAnswer::Later:
            break;
        }
    }
}

void TFormZnak::RestoreWork(const RecoveredWork& work)
{
    // Through the paths every change takes, so the views, the previews and the fields follow,
    // and the restored glyphs count as unsaved.
    RunHandler([&] {
        m_state.CodeListing().Assign(work.codeLines, work.codeLastLineBroken);
        m_state.OffsetListing().Assign(work.offsetLines, work.offsetLastLineBroken);
        m_state.SetCurrentOffset(work.currentOffset);
        m_state.ShowCurrentOffset();
        m_nameTyping->Show(work.nameField);
        ShowPattern(work.pattern);
        m_state.SetLastGlyphName(work.lastGlyphName);
        // The field was read before the last name came back.
        m_nameField->Update();
    });
    // Restoring is no step: there is nothing before it to go back to.
    History().clear();
}

void TFormZnak::RedrawPreviews()
{
    PaintLargePreview(ImageVelky->Picture(), m_state.Pattern());
    PaintSmallPreview(ImageMaly->Picture(), m_state.Pattern());
    ImageVelky->update();
    ImageMaly->update();
    // Every change of the drawing comes here, also those that set the boxes without their signals.
    if (m_recovery)
        m_recovery->Changed();
}

void TFormZnak::ShowOffset(std::int32_t offset)
{
    Edit_offset->setText(QString::number(offset));
}

bool TFormZnak::HasUnsavedGlyphs() const
{
    return m_state.HasUnsavedGlyphs();
}

}  // namespace pemra
