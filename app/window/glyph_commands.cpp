// The window's commands on glyphs read back from the code listing: picking one up from either
// listing view or the overview, replacing it in place, and the overview window itself.
#include "Upemraznak.h"

#include "cp1250.h"
#include "font_view_commands.h"
#include "glyph_list_model.h"
#include "listing_view.h"
#include "message_boxes.h"
#include "name_check.h"
#include "overview_window.h"
#include "window_menus.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace pemra {

namespace {

// --- the font operations: their commands, in the overview's context menu as well ---
constexpr Command kFontViewCommands[] = {
    Command::DeleteGlyphs, Command::InsertGlyph, Command::MoveGlyphsUp, Command::MoveGlyphsDown,
    Command::CutGlyphs,    Command::CopyGlyphs,  Command::PasteGlyphs,
};
// --- end of the font operations ---

const char kNothingPicked[] =
    "Najprv vyber znak, ktorý chceš nahradiť: dvojklik na jeho riadok vo výpise alebo klik v prehľade znakov!!!";
const char kPickChanged[] = "Vybraný znak sa vo výpise medzitým zmenil alebo už nie je, vyber ho znova!!!";

constexpr int kMessageTime = 5000;

QString Quoted(const Text& name)
{
    return QString::fromUtf8("„%1“").arg(ShownGlyphName(name));
}

}  // namespace

void TFormZnak::ConnectGlyphCommands()
{
    connect(MemoKod, &ListingView::LineActivated, this, &TFormZnak::MemoKodLineActivated);
    connect(MemoOffset, &ListingView::LineActivated, this, &TFormZnak::MemoOffsetLineActivated);

    QAction* replace = m_menus->Action(Command::ReplaceGlyph);
    connect(replace, &QAction::triggered, this, &TFormZnak::Nahrad_znakTriggered);
    MemoKod->AddContextAction(replace);

    QAction* overview = m_menus->Action(Command::Overview);
    overview->setCheckable(true);
    connect(overview, &QAction::toggled, this, &TFormZnak::Prehlad_znakovToggled);

    // --- the font operations (font_view_commands.h) ---
    FontViewHooks hooks;
    hooks.recordStep = [this](const QString& text, const std::function<void()>& change) { RecordStep(text, change); };
    hooks.run = [this](const std::function<void()>& command) { RunCommand(command); };
    hooks.overview = [this] { return m_overview; };
    hooks.nameText = [this] { return Edit_znak->text(); };
    hooks.nameOffset = [this](std::string_view name) -> std::optional<std::int64_t> {
        const std::optional<NameIndex::Use> use = m_nameField->Names().Find(name);
        return use ? std::optional<std::int64_t>(use->offset) : std::nullopt;
    };
    hooks.changed = [this] {
        m_nameField->Update();
        // A glyph renumbered or taken out is no longer the one picked up.
        if (m_pick && !PickStillHolds(*m_codeGlyphs, *m_pick)) {
            m_pick.reset();
            m_nameField->SetPicked(std::nullopt);
        }
        ShowPick();
    };
    hooks.status = [this](const QString& text) { statusBar()->showMessage(text, kMessageTime); };
    hooks.pickUp = [this](std::size_t part) { PickUpGlyph(part); };
    hooks.pickedPart = [this]() -> std::optional<std::size_t> {
        if (!m_pick || !PickStillHolds(*m_codeGlyphs, *m_pick))
            return std::nullopt;
        return m_codeGlyphs->PartAtLine(m_pick->firstLine);
    };
    m_fontView = new FontViewCommands(m_state, *m_codeGlyphs, std::move(hooks), this);
    const std::pair<Command, void (FontViewCommands::*)()> handlers[] = {
        {Command::DeleteGlyphs, &FontViewCommands::DeleteSelected},
        {Command::InsertGlyph, &FontViewCommands::InsertBeforeSelected},
        {Command::MoveGlyphsUp, &FontViewCommands::MoveSelectedUp},
        {Command::MoveGlyphsDown, &FontViewCommands::MoveSelectedDown},
        {Command::CutGlyphs, &FontViewCommands::CutSelected},
        {Command::CopyGlyphs, &FontViewCommands::CopySelected},
        {Command::PasteGlyphs, &FontViewCommands::Paste},
    };
    for (const auto& [command, handler] : handlers) {
        QAction* action = m_menus->Action(command);
        // Their keys act on the overview's selection, not on the fields and listings of this window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, m_fontView, handler);
    }
    // Page Up / Page Down in the grid walk the font.
    for (QCheckBox* box : CheckBoxes)
        box->installEventFilter(m_fontView);
    // --- end of the font operations ---
}

OverviewWindow* TFormZnak::Overview()
{
    // Made on first use: most sessions never open it.
    if (!m_overview) {
        m_overview = new OverviewWindow(*m_codeGlyphs, this);
        // The window's shortcuts work in the overview as well.
        m_overview->addAction(m_menus->Action(Command::ReplaceGlyph));
        m_overview->addAction(m_menus->Action(Command::Overview));
        connect(m_overview, &OverviewWindow::GlyphChosen, this, &TFormZnak::PickUpGlyph);
        // --- the font operations ---
        for (Command command : kFontViewCommands)
            m_overview->List()->addAction(m_menus->Action(command));
        m_overview->addAction(m_menus->Action(Command::Undo));
        m_overview->addAction(m_menus->Action(Command::Redo));
        connect(m_overview, &OverviewWindow::MoveRequested, m_fontView, &FontViewCommands::MoveParts);
        connect(m_overview, &OverviewWindow::StepRequested, m_fontView, &FontViewCommands::StepGlyph);
        // --- end of the font operations ---
        connect(m_overview, &OverviewWindow::Hidden, this,
                [this] { m_menus->Action(Command::Overview)->setChecked(false); });

        // Beside the editor's window, where there is room on its screen.
        // The overview gets a frame like this window's; move() places the frame's corner.
        const QSize frame = frameGeometry().size() - size();
        QRect place(frameGeometry().topRight() + QPoint(8, 0), m_overview->size() + frame);
        if (const QScreen* screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            // No larger than the screen's free area (a screen of 1600 x 1000 at scale factor 2
            // holds 800 x 500), so that the test text below the glyphs stays in sight.
            m_overview->resize(m_overview->size().boundedTo(room.size() - frame));
            place.setSize(m_overview->size() + frame);
            if (place.right() > room.right())
                place.moveRight(room.right());
            if (place.bottom() > room.bottom())
                place.moveBottom(room.bottom());
            place.moveLeft(std::max(place.left(), room.left()));
            place.moveTop(std::max(place.top(), room.top()));
        }
        m_overview->move(place.topLeft());
        ShowPick();
    }
    return m_overview;
}

void TFormZnak::Prehlad_znakovToggled(bool shown)
{
    if (shown) {
        OverviewWindow* overview = Overview();
        overview->show();
        overview->raise();
        overview->activateWindow();
    } else if (m_overview) {
        m_overview->hide();
    }
}

void TFormZnak::MemoKodLineActivated(std::size_t line)
{
    const std::size_t part = m_codeGlyphs->PartAtLine(line);
    if (part < m_codeGlyphs->PartCount() && m_codeGlyphs->Part(part).glyph) {
        PickUpGlyph(part);
        return;
    }
    statusBar()->showMessage(
        QString::fromUtf8("Riadok %1 nie je časťou znaku v tvare, aký píše editor").arg(line + 1), kMessageTime);
}

void TFormZnak::MemoOffsetLineActivated(std::size_t line)
{
    const std::optional<std::size_t> part = FindGlyphOfOffsetLine(*m_codeGlyphs, m_state.OffsetListing(), line);
    if (!part) {
        statusBar()->showMessage(
            QString::fromUtf8("K riadku %1 nie je vo výpise kódu žiadny znak").arg(line + 1), kMessageTime);
        return;
    }
    PickUpGlyph(*part);
    MemoOffset->SelectLines(line, 1);
}

void TFormZnak::PickUpGlyph(std::size_t part)
{
    RunCommand([&] {
        const std::optional<GlyphPick> pick = PickGlyph(*m_codeGlyphs, part);
        if (!pick)
            return;
        const GlyphPattern pattern = PatternOf(m_codeGlyphs->Part(part).glyph->bytes);
        const QString name = DecodeCp1250(pick->name);
        m_pick = pick;
        m_nameField->SetPicked(pick->offset);
        // The drawing and the name are one step; the pick itself is where the editing is, not
        // a change, and a glyph picked up again as it is pushes nothing.
        RecordStep(QString::fromUtf8("Vyber znak ") + ShownGlyphName(pick->name), [&] {
            ShowPattern(pattern);
            if (Edit_znak->text() != name)
                Edit_znak->setText(name);
        });
        ShowPick();
        statusBar()->showMessage(QString::fromUtf8("Znak %1 (offset %2) je vybraný: uprav kresbu a nahraď ho (%3)")
                                     .arg(Quoted(pick->name))
                                     .arg(pick->offset)
                                     .arg(m_menus->Action(Command::ReplaceGlyph)->shortcut().toString(
                                         QKeySequence::NativeText)),
                                 kMessageTime);
    });
}

void TFormZnak::Nahrad_znakTriggered()
{
    RunCommand([this] {
        ReplaceResult result = ReplaceResult::NothingPicked;
        const QString step = QString::fromUtf8("Nahraď znak ") + (m_pick ? ShownGlyphName(m_pick->name) : QString());
        RecordStep(step, [&] {
            result = ReplacePickedGlyph(m_state.CodeListing(), *m_codeGlyphs, m_pick, m_state.Pattern());
        });
        switch (result) {
        case ReplaceResult::Replaced:
            ShowPick();
            statusBar()->showMessage(QString::fromUtf8("Znak %1 má novú kresbu").arg(Quoted(m_pick->name)),
                                     kMessageTime);
            break;
        case ReplaceResult::AlreadyEqual:
            ShowPick();
            statusBar()->showMessage(QString::fromUtf8("Znak %1 už má túto kresbu").arg(Quoted(m_pick->name)),
                                     kMessageTime);
            break;
        case ReplaceResult::NothingPicked:
            ShowNotice(QString::fromUtf8(kNothingPicked));
            break;
        case ReplaceResult::BlockChanged:
            m_pick.reset();
            m_nameField->SetPicked(std::nullopt);
            if (m_overview)
                m_overview->ShowPicked(std::nullopt);
            ShowNotice(QString::fromUtf8(kPickChanged));
            break;
        }
    });
}

bool TFormZnak::MayGenerateName(const Text& name)
{
    const bool sameAsLast = name == m_state.LastGlyphName();
    if (m_pick && m_pick->name == name && PickStillHolds(*m_codeGlyphs, *m_pick)) {
        switch (AskAboutPickedName({Quoted(name), m_pick->offset, !sameAsLast})) {
        case PickedNameAnswer::Replace:
            Nahrad_znakTriggered();
            m_nameField->Update();
            return false;
        case PickedNameAnswer::AddNew:
            return true;
        case PickedNameAnswer::Cancel:
            return false;
        }
    }
    if (sameAsLast)
        return true;  // refused by Generuj itself, with its notice
    // A name that does not assemble anyway is asked about once, as such.
    if (CheckLabel(name).verdict == LabelVerdict::Broken)
        return true;
    // A second EQU of the symbol assembles only when it gives the same offset.
    const std::optional<NameIndex::Use> earlier = m_nameField->Names().Find(name);
    if (!earlier || earlier->offset == m_state.CurrentOffset())
        return true;
    return AskGenerateAnyway(
        QString::fromUtf8("Znak s názvom %1 už je vo výpise na offsete %2: %3 by bol definovaný dvakrát a nebude "
                          "fungovať v assembleri. Generovať aj tak?")
            .arg(Quoted(name))
            .arg(earlier->offset)
            .arg(QString::fromLatin1(kOffsetSymbolPrefix.data(), static_cast<qsizetype>(kOffsetSymbolPrefix.size())) +
                 ShownGlyphName(name)));
}

void TFormZnak::ShowPick()
{
    if (!m_pick || !PickStillHolds(*m_codeGlyphs, *m_pick))
        return;
    const std::size_t part = m_codeGlyphs->PartAtLine(m_pick->firstLine);
    MemoKod->SelectLines(m_pick->firstLine, GeneratedGlyph::kCodeLineCount);
    // In a listing the editor wrote, the glyph's EQU line is the one at its place.
    const LineList& offsets = m_state.OffsetListing();
    if (m_codeGlyphs->GlyphCount() == m_codeGlyphs->PartCount() && part < offsets.Count()) {
        const std::optional<OffsetLineGlyph> equ = ReadOffsetLine(offsets.Get(part));
        if (equ && equ->name == m_pick->name && equ->offset == m_pick->offset)
            MemoOffset->SelectLines(part, 1);
    }
    if (m_overview)
        m_overview->ShowPicked(part);
}

}  // namespace pemra
