#include "pick_up.h"

#include "cp1250.h"
#include "editor_state.h"
#include "font_view_commands.h"
#include "glyph_list_model.h"
#include "label_rules.h"
#include "listing_view.h"
#include "message_boxes.h"
#include "name_check.h"
#include "overview_window.h"
#include "tool_window_place.h"

#include <QAction>
#include <QListView>
#include <QScreen>

#include <array>

namespace pemra {

namespace {

const char kNothingPicked[] =
    "Najprv vyber znak, ktorý chceš nahradiť: dvojklik na jeho riadok vo výpise alebo klik v prehľade znakov!!!";
const char kPickChanged[] = "Vybraný znak sa vo výpise medzitým zmenil alebo už nie je, vyber ho znova!!!";

QString Quoted(const Text& name)
{
    return QString::fromUtf8("„%1“").arg(ShownGlyphName(name));
}

}  // namespace

PickUp::PickUp(EditorState& state, PickUpParts parts, QObject* parent)
    : QObject(parent), m_state(state), m_parts(std::move(parts)),
      m_codeGlyphs(std::make_unique<GlyphReader>(state.CodeListing()))
{
    connect(m_parts.codeView, &ListingView::LineActivated, this, &PickUp::CodeLineActivated);
    connect(m_parts.offsetView, &ListingView::LineActivated, this, &PickUp::OffsetLineActivated);

    connect(m_parts.replace, &QAction::triggered, this, &PickUp::Nahrad_znakTriggered);
    m_parts.codeView->AddContextAction(m_parts.replace);

    m_parts.overview->setCheckable(true);
    connect(m_parts.overview, &QAction::toggled, this, &PickUp::Prehlad_znakovToggled);

    // The font operations on the glyphs selected in the overview.
    FontViewHooks hooks;
    hooks.recordStep = m_parts.recordStep;
    hooks.followNextStep = m_parts.followNextStep;
    hooks.run = m_parts.runHandler;
    hooks.overview = [this]() -> OverviewWindow* { return m_overview; };
    hooks.nameText = [this] { return QString::fromStdU16String(m_state.NameText()); };
    hooks.nameOffset = [this](std::string_view name) -> std::optional<std::int64_t> {
        const std::optional<NameIndex::Use> use = m_parts.nameField->Names().Find(name);
        return use ? std::optional<std::int64_t>(use->offset) : std::nullopt;
    };
    hooks.changed = [this] {
        m_parts.nameField->Update();
        // A glyph renumbered or taken out is no longer the one picked up.
        if (m_pick && !PickStillHolds(*m_codeGlyphs, *m_pick)) {
            m_pick.reset();
            m_parts.nameField->SetPicked(std::nullopt);
            // Its lines are no longer marked, and the line that named it goes.
            m_parts.codeView->ClearSelection();
            m_parts.offsetView->ClearSelection();
            emit Message({});
        }
        ShowPick();
    };
    hooks.status = [this](const QString& text) { emit Message(text); };
    hooks.pickUp = [this](std::size_t part) { PickUpGlyph(part); };
    hooks.pickedPart = [this]() -> std::optional<std::size_t> {
        if (!m_pick || !PickStillHolds(*m_codeGlyphs, *m_pick))
            return std::nullopt;
        return m_codeGlyphs->PartAtLine(m_pick->firstLine);
    };
    m_fontView = new FontViewCommands(m_state, *m_codeGlyphs, std::move(hooks), this);
    const std::array<void (FontViewCommands::*)(), kFontOperationCount> handlers = {
        &FontViewCommands::DeleteSelected, &FontViewCommands::InsertBeforeSelected,
        &FontViewCommands::MoveSelectedUp, &FontViewCommands::MoveSelectedDown,
        &FontViewCommands::CutSelected,    &FontViewCommands::CopySelected,
        &FontViewCommands::Paste,
    };
    for (std::size_t i = 0; i < kFontOperationCount; ++i) {
        QAction* action = m_parts.fontOperations[i];
        if (!action)
            continue;
        // Their keys act on the overview's selection, not on the fields and listings of the window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, m_fontView, handlers[i]);
    }
    // Page Up / Page Down in the grid walk the font.
    for (QWidget* widget : m_parts.fontSteppers)
        widget->installEventFilter(m_fontView);
}

PickUp::~PickUp()
{
    // The overview follows the glyph reader: it goes first.
    delete m_overview;
}

OverviewWindow* PickUp::Overview()
{
    // Made on first use: most sessions never open it.
    if (!m_overview) {
        m_overview = new OverviewWindow(*m_codeGlyphs, m_parts.window);
        // The window's shortcuts work in the overview as well.
        m_overview->addAction(m_parts.replace);
        m_overview->addAction(m_parts.overview);
        connect(m_overview, &OverviewWindow::GlyphChosen, this, &PickUp::PickUpGlyph);
        for (QAction* action : m_parts.fontOperations) {
            if (action)
                m_overview->List()->addAction(action);
        }
        for (QAction* action : {m_parts.undo, m_parts.redo}) {
            if (action)
                m_overview->addAction(action);
        }
        connect(m_overview, &OverviewWindow::MoveRequested, m_fontView, &FontViewCommands::MoveParts);
        connect(m_overview, &OverviewWindow::StepRequested, m_fontView, &FontViewCommands::StepGlyph);
        connect(m_overview, &OverviewWindow::Hidden, this, [this] { m_parts.overview->setChecked(false); });

        // No larger than the screen's free area (a screen of 1600 x 1000 at scale factor 2
        // holds 800 x 500), so that the test text below the glyphs stays in sight.
        if (const QScreen* screen = m_parts.window->screen()) {
            const QSize frame = m_parts.window->frameGeometry().size() - m_parts.window->size();
            m_overview->resize(m_overview->size().boundedTo(screen->availableGeometry().size() - frame));
        }
        // Beside the editor's window, clear of the code listing whose glyphs it shows.
        const ListingView* code = m_parts.codeView;
        PlaceToolWindow(*m_overview, m_overview->size(), *m_parts.window,
                        code->mapToGlobal(QPoint(code->width(), 0)).x() + 1);
        ShowPick();
    }
    return m_overview;
}

void PickUp::Prehlad_znakovToggled(bool shown)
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

void PickUp::CodeLineActivated(std::size_t line)
{
    const std::size_t part = m_codeGlyphs->PartAtLine(line);
    if (part < m_codeGlyphs->PartCount() && m_codeGlyphs->Part(part).glyph) {
        PickUpGlyph(part);
        return;
    }
    emit Message(QString::fromUtf8("Riadok %1 nie je časťou znaku v tvare, aký píše editor").arg(line + 1));
}

void PickUp::OffsetLineActivated(std::size_t line)
{
    const std::optional<std::size_t> part = FindGlyphOfOffsetLine(*m_codeGlyphs, m_state.OffsetListing(), line);
    if (!part) {
        emit Message(QString::fromUtf8("K riadku %1 nie je vo výpise kódu žiadny znak").arg(line + 1));
        return;
    }
    PickUpGlyph(*part);
    m_parts.offsetView->SelectLines(line, 1);
}

void PickUp::PickUpGlyph(std::size_t part)
{
    m_parts.runHandler([&] {
        const std::optional<GlyphPick> pick = PickGlyph(*m_codeGlyphs, part);
        if (!pick)
            return;
        const GlyphPattern pattern = PatternOf(m_codeGlyphs->Part(part).glyph->bytes);
        const QString name = DecodeCp1250(pick->name);
        m_pick = pick;
        m_parts.nameField->SetPicked(pick->offset);
        // The drawing and the name are one step; the pick itself is where the editing is, not
        // a change, and a glyph picked up again as it is pushes nothing.
        m_parts.recordStep(QString::fromUtf8("Vyber znak ") + ShownGlyphName(pick->name), [&] {
            if (!(pattern == m_state.Pattern()))
                m_state.SetPattern(pattern);
            m_state.SetNameText(name.toStdU16String());
        });
        ShowPick();
        emit Message(QString::fromUtf8("Znak %1 (offset %2) je vybraný: uprav kresbu a nahraď ho (%3)")
                         .arg(Quoted(pick->name))
                         .arg(pick->offset)
                         .arg(m_parts.replace->shortcut().toString(QKeySequence::NativeText)));
    });
}

void PickUp::Nahrad_znakTriggered()
{
    m_parts.runHandler([this] {
        ReplaceResult result = ReplaceResult::NothingPicked;
        const QString step = QString::fromUtf8("Nahraď znak ") + (m_pick ? ShownGlyphName(m_pick->name) : QString());
        m_parts.recordStep(step, [&] {
            result = ReplacePickedGlyph(m_state.CodeListing(), *m_codeGlyphs, m_pick, m_state.Pattern());
        });
        switch (result) {
        case ReplaceResult::Replaced:
            ShowPick();
            emit Message(QString::fromUtf8("Znak %1 má novú kresbu").arg(Quoted(m_pick->name)));
            break;
        case ReplaceResult::AlreadyEqual:
            ShowPick();
            emit Message(QString::fromUtf8("Znak %1 už má túto kresbu").arg(Quoted(m_pick->name)));
            break;
        case ReplaceResult::NothingPicked:
            ShowNotice(QString::fromUtf8(kNothingPicked));
            break;
        case ReplaceResult::BlockChanged:
            m_pick.reset();
            m_parts.nameField->SetPicked(std::nullopt);
            if (m_overview)
                m_overview->ShowPicked(std::nullopt);
            ShowNotice(QString::fromUtf8(kPickChanged));
            break;
        }
    });
}

bool PickUp::MayGenerateName(const Text& name)
{
    const bool sameAsLast = name == m_state.LastGlyphName();
    if (m_pick && m_pick->name == name && PickStillHolds(*m_codeGlyphs, *m_pick)) {
        switch (AskAboutPickedName({Quoted(name), m_pick->offset, !sameAsLast})) {
        case PickedNameAnswer::Replace:
            Nahrad_znakTriggered();
            m_parts.nameField->Update();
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
    const std::optional<NameIndex::Use> earlier = m_parts.nameField->Names().Find(name);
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

void PickUp::ShowPick()
{
    if (!m_pick || !PickStillHolds(*m_codeGlyphs, *m_pick))
        return;
    const std::size_t part = m_codeGlyphs->PartAtLine(m_pick->firstLine);
    m_parts.codeView->SelectLines(m_pick->firstLine, GeneratedGlyph::kCodeLineCount);
    // In a listing the editor wrote, the glyph's EQU line is the one at its place.
    const LineList& offsets = m_state.OffsetListing();
    if (m_codeGlyphs->GlyphCount() == m_codeGlyphs->PartCount() && part < offsets.Count()) {
        const std::optional<OffsetLineGlyph> equ = ReadOffsetLine(offsets.Get(part));
        if (equ && equ->name == m_pick->name && equ->offset == m_pick->offset)
            m_parts.offsetView->SelectLines(part, 1);
    }
    if (m_overview)
        m_overview->ShowPicked(part);
}

}  // namespace pemra
