/*
 * Builds the editor's main window and joins its controls to the editor state, the history and the
 * pair session. Button and field handlers run inside RunHandler, so a failure ends in the error
 * box, and the handlers that change the glyph or the listings wrap the change in RecordStep, which
 * makes it one step to undo. The state answers through hooks and a value observer, and these bring
 * the grid, the previews, the fields, the status line and the recovery copy up to date. A
 * control's handler therefore changes the state and leaves the showing to that way back.
 */
#include "Upemraznak.h"

#include "assembler_command.h"
#include "cell_grid.h"
#include "cp1250.h"
#include "dot_painting.h"
#include "drawing_commands.h"
#include "editor_settings.h"
#include "edit_history.h"
#include "file_dialogs.h"
#include "font_dialog.h"
#include "glyph_previews.h"
#include "handler_boundary.h"
#include "keyboard_return.h"
#include "label_rules.h"
#include "name_typing.h"
#include "listing_follower.h"
#include "listing_view.h"
#include "name_check.h"
#include "recovery_copy.h"
#include "source_commands.h"
#include "status_line.h"
#include "whole_number.h"
#include "window_frame.h"
#include "window_menus.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <limits>

namespace pemra {

namespace {

// In milliseconds: a message leaves the status line after five seconds.
constexpr int kMessageTime = 5000;

const char kUnencodableName[] = "Názov znaku obsahuje znak, ktorý sa nedá zapísať v kódovaní Windows-1250!!!";

// Returns the widget in its own type, so a control is made, named and placed in one assignment.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace

// The flags name the title, the system menu, minimise and close, but no maximise: the controls
// stand at fixed pixel places and would not use a larger window.
TFormZnak::TFormZnak(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    // The connections need the controls, menus and session that CreateParts makes. ShowState comes
    // last, so what it writes into the fields meets handlers that are already connected.
    CreateParts();
    ConnectInputs();
    ConnectOutputs();
    ShowState();
}

TFormZnak::~TFormZnak()
{
    // The history, the views and the tool windows follow the listings of m_state, which goes
    // before the base class would delete them: they go first. A stroke in progress ends while
    // its history is still there.
    m_painter->EndStroke();
    m_steps.reset();
    // The name field works on Edit_znak, so it goes before the next line deletes the widgets.
    delete m_nameField;
    // Direct children are enough, as each deletes its own children. A recursive list would also
    // hold those, and they would be deleted a second time.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Each part is handed the ones made before it: the menus' actions go to the step commands, the
// history and the Recent submenu to the session, the grid's boxes and the name field to the
// pick-up. A part moved up would receive a pointer that is not set yet.
void TFormZnak::CreateParts()
{
    m_area = SetUpFrame(*this);
    CreateControls();
    m_menus = new WindowMenus(this);
    // The first function lets the step commands end a stroke that is still being drawn; the second
    // gives their handlers the window's error boundary.
    m_steps = std::make_unique<StepCommands>(
        m_state, m_menus->Action(Command::Undo), m_menus->Action(Command::Redo), [this] { m_painter->EndStroke(); },
        [](const std::function<void()>& handler) { RunHandler(handler); });
    m_fileDialogs = std::make_unique<ListingFileDialogs>(this);
    const auto recordStep = [this](const QString& text, const std::function<void()>& change) {
        RecordStep(text, change);
    };
    const auto runHandler = [](const std::function<void()>& handler) { RunHandler(handler); };
    // The first five sides are given here. The remaining questions and boxes keep the defaults
    // that PairSessionSides sets, which are the editor's own.
    m_session = std::make_unique<PairSession>(
        m_state, m_steps->History(), m_menus->Submenu(Command::Recent), RecoveryCopy::DefaultFolder(),
        PairSessionSides{[this] { return m_fileDialogs->ChooseFileToOpen(); },
                         [this] { return m_fileDialogs->ChooseFileToSave(); }, recordStep, runHandler,
                         [this](const RecoveredWork& work, RecoveredEnd end) { return AskRestoreWork(work, this, end); }});
    // Besides the controls and actions it works with, the pick-up gets a function that ties a pair
    // of callbacks, one for undo and one for redo, to the next step of the history.
    PickUpParts pickUpParts{this, MemoKod, MemoOffset, m_nameField, m_menus->Action(Command::ReplaceGlyph),
                            m_menus->Action(Command::Overview), recordStep, runHandler, m_menus->FontOperations(),
                            m_menus->Action(Command::Undo), m_menus->Action(Command::Redo),
                            {m_grid->Boxes().begin(), m_grid->Boxes().end()},
                            [this](std::function<void()> undone, std::function<void()> redone) {
                                m_steps->History().FollowNextStep({std::move(undone), std::move(redone)});
                            }};
    m_pickUp = std::make_unique<PickUp>(m_state, std::move(pickUpParts), nullptr);
    std::vector<DrawingCommands::Transform> transforms;
    for (const TransformCommand& entry : TransformCommands())
        transforms.push_back({m_menus->Action(entry.command), entry.transform});
    // The window is the parent and deletes this object, so no member keeps it.
    auto* drawing = new DrawingCommands(m_state, m_steps->History(), *m_painter, std::move(transforms),
                                        m_menus->Action(Command::ClearGrid), recordStep, runHandler, this);
    drawing->OfferMenuOn(m_grid->Group());  // the boxes have the large preview's menu
    m_check = new AssemblerCommand(m_state, m_menus->Action(Command::CheckAssembler), m_menus->Menu(MenuId::Tools),
                                   MemoKod, this, [this](const QString& text) { ShowMessage(text); });
    FitFrame(*this);
}

// The controls placed here are children of m_area, which deletes them; the members are plain
// pointers for reaching them.
void TFormZnak::CreateControls()
{
    Label2 = Place(new QLabel("Radi:", m_area), "Label2", 8, 20, 33, 16);
    Label2->setFont(SansSerif(13));
    Edit_znak = Place(new QLineEdit(m_area), "Edit_znak", 48, 16, 57, 21);
    // QLineEdit stops at 32767 characters by default and would cut a longer name without a word.
    Edit_znak->setMaxLength(std::numeric_limits<int>::max());
    Label1 = Place(new QLabel("Offset:", m_area), "Label1", 112, 20, 31, 13);
    Edit_offset = Place(new QLineEdit("0", m_area), "Edit_offset", 152, 16, 57, 21);
    Label2->setBuddy(Edit_znak);  // a screen reader names the fields by their captions
    Label1->setBuddy(Edit_offset);
    m_grid = new CellGrid(m_area, this);

    Button_vycisti = Place(new QPushButton(QString::fromUtf8("Vyčisti pole"), m_area), "Button_vycisti", 136, 48, 73, 25);
    Button_generuj = Place(new QPushButton("Generuj", m_area), "Button_generuj", 136, 88, 75, 25);
    Button_zmaz = Place(new QPushButton(QString::fromUtf8("Zmaž"), m_area), "Button_zmaz", 136, 120, 75, 25);
    Button_do_suboru =
        Place(new QPushButton(QString::fromUtf8("Ulož do súboru"), m_area), "Button_do_suboru", 128, 160, 91, 25);
    Button_zo_suboru =
        Place(new QPushButton(QString::fromUtf8("Načítaj zo súboru"), m_area), "Button_zo_suboru", 128, 192, 91, 25);

    ImageVelky = Place(new PreviewImage(QSize(80, 128), m_area), "ImageVelky", 24, 192, 80, 128);
    ImageMaly = Place(new PreviewImage(QSize(20, 32), m_area), "ImageMaly", 160, 248, 20, 32);
    // The function reads the dot from the state's pattern at the moment it is called, so it gives
    // the drawing as it then is.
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

void TFormZnak::ConnectInputs()
{
    // The grid counts its cells from 0 and CheckBoxClick from 1: cell 0 arrives there as number 1,
    // and SetCell gets 0 again.
    connect(m_grid, &CellGrid::CellSwitched, this, [this](int cell, bool on) { CheckBoxClick(cell + 1, on); });
    connect(Button_generuj, &QPushButton::clicked, this, &TFormZnak::Button_generujClick);
    connect(Button_zmaz, &QPushButton::clicked, this, &TFormZnak::Button_zmazClick);
    connect(Button_vycisti, &QPushButton::clicked, this, &TFormZnak::Button_vycistiClick);
    // textChanged fires for typing and for setText, but only when the text really changes.
    connect(Edit_offset, &QLineEdit::textChanged, this, &TFormZnak::Edit_offsetChange);
    new NameTyping(Edit_znak, m_state, m_steps->History(), this);  // typing is a step of the history
    connect(Button_do_suboru, &QPushButton::clicked, this, &TFormZnak::Button_do_suboruClick);
    connect(Button_zo_suboru, &QPushButton::clicked, this, &TFormZnak::Button_zo_suboruClick);
    ConnectMenus();

    // The keyboard road: draw with the arrows and Space, type the name, Enter generates.
    connect(Edit_znak, &QLineEdit::returnPressed, Button_generuj, &QPushButton::click);
    new KeyboardReturn(this);
    m_grid->TakeKeys({Button_generuj, Button_zmaz, Button_vycisti, Button_do_suboru, Button_zo_suboru}, this);
    SetFocusOrder();
}

void TFormZnak::ConnectMenus()
{
    // The menu's file commands are the buttons' own; Uložiť writes the pair in place.
    connect(m_menus->Action(Command::Load), &QAction::triggered, Button_zo_suboru, &QPushButton::click);
    connect(m_menus->Action(Command::SaveAs), &QAction::triggered, Button_do_suboru, &QPushButton::click);
    connect(m_menus->Action(Command::Save), &QAction::triggered, this, [this] { RunHandler([this] { m_session->SaveInPlace(); }); });
    // Ends through closing the window, so the unsaved-work question comes as on closing.
    connect(m_menus->Action(Command::Quit), &QAction::triggered, this, &QWidget::close);
    connect(m_menus->Action(Command::About), &QAction::triggered, this, [this] { ShowAboutBox(this); });
    // click() does nothing while its button is disabled, so this entry, like Load and SaveAs
    // above, obeys the state of the button.
    connect(m_menus->Action(Command::ClearGrid), &QAction::triggered, Button_vycisti, &QPushButton::click);
    connect(m_menus->Action(Command::Font), &QAction::triggered, this, &TFormZnak::ShowFontDialog);
    // The pair in place is passed as a function, so a command sees the pair of the moment it asks
    // and not the one known when the menus were connected.
    InstallSourceCommands(this, m_menus->Action(Command::Export), m_menus->Action(Command::AddFromSource),
                          {&m_state, &m_pickUp->CodeGlyphs(),
                           [this](const std::vector<NamedGlyph>& glyphs) { return GenerateAll(glyphs); },
                           &OpenEditorSettings, [this] { return m_session->PairInPlace(); }});
}

void TFormZnak::ConnectOutputs()
{
    // In order: the drawing changed, the running offset changed, a notice is to be shown. Writing
    // the offset into Edit_offset fires textChanged, and Edit_offsetChange applies the text to the
    // state again. The round ends there, because setting the same text once more fires nothing.
    m_state.SetHooks({
        [this] { RedrawPreviews(); },
        [this](std::int32_t offset) { Edit_offset->setText(QString::number(offset)); },
        [this](const Text& text) {
            // The state speaks in Windows-1250 bytes, so a notice is decoded for the box but
            // compared as bytes below.
            ShowNotice(DecodeCp1250(text));
            if (text == notices::kEmptyName || text == notices::kRepeatedName)
                Edit_znak->setFocus(Qt::OtherFocusReason);  // a notice about the name: back to its field
        },
    });
    m_state.AddValueObserver([this](EditorValue value) { ValueChanged(value); });
    // After the name field's own index of the offset listing, which it reads.
    m_nameFollower = std::make_unique<ListingFollower>(m_state.OffsetListing(), [this] { m_nameField->Update(); });

    connect(m_nameField, &NameField::SummaryChanged, m_statusLine, &StatusLine::ShowNameFinding);
    connect(m_session.get(), &PairSession::Message, this, &TFormZnak::ShowMessage);
    connect(m_session.get(), &PairSession::PairUsed, this, [this](const QString& codeFile) { m_fileDialogs->PairUsed(codeFile); });
    connect(m_pickUp.get(), &PickUp::Message, this, &TFormZnak::ShowMessage);
    connect(m_steps.get(), &StepCommands::Message, this, &TFormZnak::ShowMessage);
    ShowRecoveryFailures(*this, Recovery());
}

void TFormZnak::SetFocusOrder()
{
    QWidget* order[] = {Button_generuj, MemoKod, Button_zmaz, Button_do_suboru, Button_zo_suboru,
                        Edit_offset, Edit_znak, MemoOffset, Button_vycisti};
    // setTabOrder links two widgets at a time, so the chain grows from the widget the grid
    // returns: Button_generuj after it, MemoKod after that, and so on to Button_vycisti.
    QWidget* previous = m_grid->ChainFocus();
    for (QWidget* widget : order) {
        setTabOrder(previous, widget);
        previous = widget;
    }
}

// Fills the controls once for the start; later changes reach them through the hooks and
// ValueChanged.
void TFormZnak::ShowState()
{
    m_grid->Show(m_state.Pattern());
    Edit_znak->setText(QString::fromStdU16String(m_state.NameText()));
    Edit_offset->setText(QString::number(m_state.CurrentOffset()));
}

void TFormZnak::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again after it was hidden. Without this flag FormShow would then reset
    // the editor and the work in it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // The first control of the focus order takes the focus, and shows it as the keyboard's
        // focus, so the frame is visible before any key was pressed.
        m_grid->Box(0)->setFocus(Qt::TabFocusReason);
        setAttribute(Qt::WA_KeyboardFocusChange);
        // The window asks for the keyboard itself: without a window manager nothing else gives
        // it, and the menu keys would wait for the first click.
        activateWindow();
    }
}

void TFormZnak::closeEvent(QCloseEvent* event)
{
    // An ignored event leaves the window open. When MayClose returns true the recovery copy goes
    // as well, so true has to be followed by the closing.
    if (!m_session->MayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFormZnak::FormShow()
{
    RunHandler([this] {
        m_state.ResetEditor();
        // Marked after the reset, so that the starting state counts as saved and is not itself
        // unsaved work.
        m_steps->History().MarkSaved();
    });
}

void TFormZnak::CheckBoxClick(int number, bool checked)
{
    RunHandler([&] {
        RecordStep(QString::fromUtf8(checked ? "Zapni bod" : "Vypni bod"),
                   [&] { m_state.SetCell(number - 1, checked); });
    });
}

// The checks come before RecordStep, so a name that is turned away or a question answered with no
// leaves no step in the history. An empty name skips both questions and goes on to GenerateGlyph.
void TFormZnak::Button_generujClick()
{
    RunHandler([this] {
        // No value and an empty name differ: a name with the Greek letter Ω cannot be encoded and
        // gives no value, while an empty field gives an empty Text.
        const std::optional<Text> name = EncodeCp1250(Edit_znak->text());
        if (!name) {
            ShowNotice(QString::fromUtf8(kUnencodableName));
            Edit_znak->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!name->empty() && !m_pickUp->MayGenerateName(*name))
            return;
        // Only a name that would be accepted is asked about; the refusals come as specified.
        if (!name->empty() && *name != m_state.LastGlyphName()) {
            const LabelCheck check = CheckLabel(*name);
            // A verdict other than Broken goes on without a question.
            if (check.verdict == LabelVerdict::Broken && !AskGenerateAnyway(BrokenNameQuestion(*name, check)))
                return;
        }
        RecordStep("Generuj " + Edit_znak->text(), [&] { m_state.GenerateGlyph(*name); });
    });
}

void TFormZnak::Button_zmazClick()
{
    RunHandler([this] { RecordStep(QString::fromUtf8("Zmaž"), [this] { m_state.DeleteLastGlyph(); }); });
}

void TFormZnak::Button_vycistiClick()
{
    // setChecked(false) on a box that is already off emits nothing, so a grid with three dots on
    // makes three changes inside the one step.
    RunHandler([this] {
        // Each box that changes runs its own handler; together they make one step.
        RecordStep(QString::fromUtf8("Vyčisti pole"), [this] {
            for (QCheckBox* box : m_grid->Boxes())
                box->setChecked(false);
        });
    });
}

// Runs at each change of the text, whether typed or set: typing 12 brings "1" first and then "12".
// It records no step of its own.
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
    // The result is not needed here: a cancelled dialog changes nothing, and a failure is thrown
    // to RunHandler.
    RunHandler([this] { m_session->Save(); });
}

void TFormZnak::Button_zo_suboruClick()
{
    RunHandler([this] { m_session->Load(); });
}

void TFormZnak::ShowFontDialog()
{
    // Made on first use and then kept, with the window as its parent. open() returns at once, so
    // the functions given here run later, while the dialog is up; they capture the window and no
    // local variable.
    if (!m_fontDialog)
        m_fontDialog = new FontDialog({[this](const GlyphPattern& pattern, const Text& name) { PutInGrid(pattern, name); },
                                       [this](const std::vector<NamedGlyph>& glyphs) { return GenerateAll(glyphs); },
                                       [this] { return m_state.CurrentOffset(); },
                                       [this] { return m_state.LastGlyphName(); }},
                                      this);
    m_fontDialog->PrepareToShow();
    m_fontDialog->open();
}

void TFormZnak::PutInGrid(const GlyphPattern& pattern, const Text& name)
{
    RunHandler([&] {
        // Each box that changes runs its own handler; together with the name they make one step.
        RecordStep(QString::fromUtf8("Do mriežky ") + DecodeCp1250(name), [&] {
            // Sets each box on or off, so nothing of the earlier drawing stays; a box that already
            // matches runs no handler.
            for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
                m_grid->Box(cell)->setChecked(pattern.Cell(cell));
            // The name goes to the state, and ValueChanged carries it to Edit_znak.
            m_state.SetNameText(DecodeCp1250(name).toStdU16String());
        });
    });
}

bool TFormZnak::GenerateAll(const std::vector<NamedGlyph>& glyphs)
{
    // Stays false when GenerateGlyphs fails, because RunHandler stops the failure there; the
    // caller gets the same answer as for a refusal.
    bool generated = false;
    RunHandler([&] {
        RecordStep(QString::fromUtf8("Generuj všetky"), [&] {
            generated = m_state.GenerateGlyphs(glyphs);
            // After glyphs A, B and C the name field holds C. The check for an empty list guards
            // back(), which needs at least one element.
            if (generated && !glyphs.empty())
                m_state.SetNameText(DecodeCp1250(glyphs.back().name).toStdU16String());
        });
    });
    return generated;
}

void TFormZnak::RedrawPreviews()
{
    // Every change of the drawing comes here: the boxes, the previews and the copy follow it.
    m_grid->Show(m_state.Pattern());
    // Both pictures are painted before update(), which merely asks for a repaint that the event
    // loop carries out later.
    PaintLargePreview(ImageVelky->Picture(), m_state.Pattern());
    PaintSmallPreview(ImageMaly->Picture(), m_state.Pattern());
    ImageVelky->update();
    ImageMaly->update();
    if (m_session)
        m_session->Recovery().Changed();
}

void TFormZnak::ValueChanged(EditorValue value)
{
    switch (value) {
    case EditorValue::NameText:
        // When the change came from typing, the field already holds this text. Setting it again
        // would move the cursor to the end and drop the field's own undo, so equal text is left
        // alone.
        if (const QString name = QString::fromStdU16String(m_state.NameText()); Edit_znak->text() != name)
            Edit_znak->setText(name);
        break;
    case EditorValue::LastGlyphName:
        m_nameField->Update();
        break;
    // Just the status line here: Edit_offset gets the new number through the offset hook set in
    // ConnectOutputs.
    case EditorValue::CurrentOffset:
        m_statusLine->Refresh();
        break;
    }
    // Reached for each kind of value, so the recovery copy also learns of changes to the name or
    // the offset that redraw nothing.
    if (m_session)
        m_session->Recovery().Changed();
}

void TFormZnak::ShowMessage(const QString& text)
{
    statusBar()->showMessage(text, kMessageTime);
}

}  // namespace pemra
