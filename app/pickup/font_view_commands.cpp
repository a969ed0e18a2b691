/*
 * Carries out the commands on the glyphs selected in the overview. An editing command runs inside
 * m_hooks.run, reads the selection, has a Plan function work out the change and gives the plan to
 * Apply, the one place here that edits the listings. Apply refuses or records the step and then
 * selects the result; copying and stepping do without it. The hooks overview, followNextStep,
 * changed and nameOffset may be left unset, but the others are called untested and must be set.
 */
#include "font_view_commands.h"

#include "cp1250.h"
#include "glyph_clipboard.h"
#include "glyph_clipboard_text.h"
#include "glyph_list_model.h"
#include "label_rules.h"
#include "message_boxes.h"
#include "name_check.h"
#include "overview_window.h"
#include "slovak_counts.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace pemra {

namespace {

const char kNothingSelected[] = "Najprv vyber znaky v prehľade znakov!!!";
const char kUnencodableName[] = "Názov znaku obsahuje znak, ktorý sa nedá zapísať v kódovaní Windows-1250!!!";

QString Quoted(const Text& name)
{
    return QString::fromUtf8("„%1“").arg(ShownGlyphName(name));
}

bool IsPageKey(const QKeyEvent& key)
{
    // Must agree with the test in OverviewWindow::eventFilter, so that the page keys step alike
    // wherever they are caught.
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown);
}

}  // namespace

QString GlyphCountText(std::size_t glyphs)
{
    return QString::fromStdString(SlovakCountText(static_cast<std::int64_t>(glyphs), kGlyphNoun));
}

FontViewCommands::FontViewCommands(EditorState& state, const GlyphReader& reader, FontViewHooks hooks,
                                   QObject* parent)
    : QObject(parent), m_state(state), m_reader(reader), m_hooks(std::move(hooks))
{
}

std::vector<std::size_t> FontViewCommands::Selected() const
{
    // An unset hook and a hook that gives no window both count as an empty selection.
    OverviewWindow* overview = m_hooks.overview ? m_hooks.overview() : nullptr;
    return overview ? overview->SelectedParts() : std::vector<std::size_t>{};
}

// An empty result means that the user has already been told, so callers just return. A list that
// is returned has at least one part, which lets DeleteSelected take its front().
std::optional<std::vector<std::size_t>> FontViewCommands::SelectedOrSay() const
{
    std::vector<std::size_t> parts = Selected();
    if (parts.empty()) {
        ShowNotice(QString::fromUtf8(kNothingSelected));
        return std::nullopt;
    }
    return parts;
}

// For notices held in Windows-1250, such as the refusal of a plan. The constants above are UTF-8
// and go to ShowNotice through fromUtf8 instead; mixing the two would garble the accented letters.
void FontViewCommands::Refuse(std::string_view notice) const
{
    ShowNotice(DecodeCp1250(notice));
}

// Returns false when the plan is refused or breaks the listing limits, and then nothing has
// changed. goOnWith is the part to select afterwards; without it the glyphs the edit placed are
// selected.
bool FontViewCommands::Apply(GlyphEditPlan plan, const QString& step, std::optional<std::size_t> goOnWith)
{
    if (plan.Refused()) {
        Refuse(plan.refusal);
        return false;
    }
    GlyphEdit& edit = *plan.edit;
    // A plan that changes nothing succeeds without a step, so the history gets no entry that would
    // undo nothing.
    if (edit.Empty())
        return true;
    // Tested before anything is recorded, so that a refusal leaves the listings and the history as
    // they were.
    if (!edit.FitsListingLimits()) {
        Refuse(notices::kListingLimit);
        return false;
    }
    // What stays of the plan once its lines went into the listings.
    const std::vector<std::size_t> placedLines = std::move(edit.placedLines);
    const std::optional<Text> lastGlyphName = std::move(edit.lastGlyphName);
    const std::optional<std::int32_t> runningOffset = edit.runningOffset;
    // Taken back, the step selects the glyphs that were selected before it; made again, those
    // it placed.
    auto placed = std::make_shared<std::vector<std::size_t>>();
    // This has to come before recordStep, since it speaks for the next step. The old selection is
    // captured by value while it still stands. The parts placed are not known yet, so the second
    // callback shares the vector and sees what is filled in further down.
    if (m_hooks.followNextStep) {
        m_hooks.followNextStep([this, before = Selected()] { SelectInOverview(before); },
                               [this, placed] { SelectInOverview(*placed); });
    }
    // The listings, the last glyph name and the running offset change inside one callback, so that
    // they belong to one step.
    m_hooks.recordStep(step, [&] {
        // The history records the lines the change replaces; the edit that undoes it is not kept.
        ApplyGlyphEdit(m_state.CodeListing(), m_state.OffsetListing(), std::move(edit), UndoPlan::Drop);
        if (lastGlyphName)
            m_state.SetLastGlyphName(*lastGlyphName);
        if (runningOffset) {
            // Shown as after "Generuj", with its warning past 255.
            m_state.SetCurrentOffset(*runningOffset);
            m_state.ShowCurrentOffset();
        }
    });
    if (m_hooks.changed)
        m_hooks.changed();
    // The glyphs placed stay selected, found anew by their lines: a change of most of a long
    // listing replaces it whole, which drops the view's selection.
    if (goOnWith && m_reader.PartCount() > 0) {
        // A deletion at the end can leave goOnWith past the last part: if parts 3 and 4 of five go
        // and three are left, min(3, 2) selects part 2.
        placed->push_back(std::min(*goOnWith, m_reader.PartCount() - 1));
    } else {
        // Keeps the order of placedLines, and SelectParts expects its parts ascending.
        for (std::size_t line : placedLines)
            placed->push_back(m_reader.PartAtLine(line));
    }
    SelectInOverview(*placed);
    return true;
}

void FontViewCommands::SelectInOverview(const std::vector<std::size_t>& parts) const
{
    if (OverviewWindow* overview = m_hooks.overview ? m_hooks.overview() : nullptr)
        overview->SelectParts(parts);
}

// True means go on. At most one question is asked: the first broken name decides for all the
// glyphs. The second check needs a single glyph and a known offset, so Paste, which passes none,
// gets only the first.
bool FontViewCommands::MayUseNames(const std::vector<GlyphContent>& glyphs, std::optional<std::int64_t> offset)
{
    for (const GlyphContent& glyph : glyphs) {
        const LabelCheck check = CheckLabel(glyph.name);
        if (check.verdict == LabelVerdict::Broken)
            return AskGenerateAnyway(BrokenNameQuestion(glyph.name, check));
    }
    // One glyph going in under a name used at another offset: a second EQU that will not assemble.
    if (glyphs.size() == 1 && offset && m_hooks.nameOffset) {
        const std::optional<std::int64_t> earlier = m_hooks.nameOffset(glyphs.front().name);
        // The same name at the same offset passes without a question: a name found at 65 may go in
        // at 65, but at 66 the user is asked.
        if (earlier && *earlier != *offset) {
            return AskGenerateAnyway(
                QString::fromUtf8("Znak s názvom %1 už je vo výpise na offsete %2: %3 by bol definovaný dvakrát a "
                                  "nebude fungovať v assembleri. Generovať aj tak?")
                    .arg(Quoted(glyphs.front().name))
                    .arg(*earlier)
                    .arg(QString::fromLatin1(kOffsetSymbolPrefix.data(),
                                             static_cast<qsizetype>(kOffsetSymbolPrefix.size())) +
                         ShownGlyphName(glyphs.front().name)));
        }
    }
    return true;
}

void FontViewCommands::DeleteSelected()
{
    m_hooks.run([this] {
        const std::optional<std::vector<std::size_t>> parts = SelectedOrSay();
        if (!parts)
            return;
        // The glyph that took the first one's place is the one to go on with.
        Apply(PlanDeleteGlyphs(m_reader, m_state.OffsetListing(), *parts),
              QString::fromUtf8("Odstrániť ") + GlyphCountText(parts->size()), parts->front());
    });
}

void FontViewCommands::InsertBeforeSelected()
{
    m_hooks.run([this] {
        const std::vector<std::size_t> parts = Selected();
        // With nothing selected the glyph goes to the end: PartCount() is one past the last part.
        const std::size_t before = parts.empty() ? m_reader.PartCount() : parts.front();
        const std::optional<Text> name = EncodeCp1250(m_hooks.nameText());
        if (!name) {
            ShowNotice(QString::fromUtf8(kUnencodableName));
            return;
        }
        const GlyphContent glyph{*name, BytesOf(m_state.Pattern())};
        // The offset it takes: that of the glyph it goes before, else the running one.
        std::int64_t offset = m_state.CurrentOffset();
        if (before < m_reader.PartCount() && m_reader.Part(before).glyph)
            offset = m_reader.Part(before).glyph->offset;
        // An empty name is neither checked nor asked about.
        if (!name->empty() && !MayUseNames({glyph}, offset))
            return;
        // The plan gets the running offset; the one worked out above serves the question about the
        // name.
        Apply(PlanInsertGlyph(m_reader, m_state.OffsetListing(), before, glyph, m_state.CurrentOffset()),
              QString::fromUtf8("Vložiť pred: ") + ShownGlyphName(*name));
    });
}

void FontViewCommands::MoveSelectedUp()
{
    m_hooks.run([this] {
        // No part to go on with is given, so the moved glyphs are selected at their new place and
        // the command can be repeated on them.
        if (const auto parts = SelectedOrSay())
            Apply(PlanMoveGlyphsUp(m_reader, m_state.OffsetListing(), *parts),
                  QString::fromUtf8("Posunúť hore ") + GlyphCountText(parts->size()));
    });
}

void FontViewCommands::MoveSelectedDown()
{
    m_hooks.run([this] {
        if (const auto parts = SelectedOrSay())
            Apply(PlanMoveGlyphsDown(m_reader, m_state.OffsetListing(), *parts),
                  QString::fromUtf8("Posunúť dole ") + GlyphCountText(parts->size()));
    });
}

void FontViewCommands::MoveParts(std::vector<std::size_t> parts, std::size_t beforePart)
{
    // The lambda refers to the parameters of this call, so run has to call it before it returns.
    m_hooks.run([&] {
        // beforePart may equal PartCount(), which is the place after the last part; anything
        // larger is ignored without a notice.
        if (parts.empty() || beforePart > m_reader.PartCount())
            return;
        Apply(PlanMoveGlyphs(m_reader, m_state.OffsetListing(), parts, beforePart),
              QString::fromUtf8("Presunúť ") + GlyphCountText(parts.size()));
    });
}

// An empty result means that a notice was shown, either for an empty selection or for a gap in it.
// One gap refuses the whole selection, so no part of it is copied.
std::optional<FontViewCommands::SelectedData> FontViewCommands::SelectedClipboardData() const
{
    std::optional<std::vector<std::size_t>> chosen = SelectedOrSay();
    if (!chosen)
        return std::nullopt;
    const std::vector<std::size_t>& parts = *chosen;
    const std::optional<Text> text = GlyphBlocksText(m_reader, parts);
    const std::optional<std::vector<GlyphContent>> glyphs = GlyphContents(m_reader, parts);
    if (!text || !glyphs) {
        Refuse(glyph_edit_notices::kSelectionHasGap);
        return std::nullopt;
    }
    // parts refers into chosen and must not be used after this move; the text and the glyphs are
    // made from it beforehand. The data stays owned here until a caller releases it, so a refused
    // cut frees it.
    return SelectedData{std::move(*chosen), std::unique_ptr<QMimeData>(GlyphsMimeData(*text, *glyphs))};
}

void FontViewCommands::CopySelected()
{
    m_hooks.run([this] {
        std::optional<SelectedData> selected = SelectedClipboardData();
        if (!selected)
            return;
        // The clipboard takes ownership of the data, hence release(). The parts stay in selected
        // for the count in the status text.
        QGuiApplication::clipboard()->setMimeData(selected->data.release());
        m_hooks.status(QString::fromUtf8("V schránke: ") + GlyphCountText(selected->parts.size()));
    });
}

void FontViewCommands::CutSelected()
{
    m_hooks.run([this] {
        std::optional<SelectedData> selected = SelectedClipboardData();
        if (!selected)
            return;
        GlyphEditPlan plan = PlanDeleteGlyphs(m_reader, m_state.OffsetListing(), selected->parts);
        // Refused: nothing goes to the clipboard either, so nothing seems cut that is not.
        if (plan.Refused()) {
            Refuse(plan.refusal);
            return;
        }
        QGuiApplication::clipboard()->setMimeData(selected->data.release());
        Apply(std::move(plan), QString::fromUtf8("Vystrihnúť ") + GlyphCountText(selected->parts.size()));
    });
}

void FontViewCommands::Paste()
{
    m_hooks.run([this] {
        ClipboardGlyphs read = GlyphsOfMimeData(QGuiApplication::clipboard()->mimeData());
        if (!read.Read()) {
            Refuse(read.problem);
            return;
        }
        const std::vector<std::size_t> parts = Selected();
        const std::size_t before = parts.empty() ? m_reader.PartCount() : parts.front();
        if (!MayUseNames(read.glyphs, std::nullopt))
            return;
        // Taken now because the glyphs are moved into the plan below, while the name of the step
        // still needs their number.
        const std::size_t count = read.glyphs.size();
        // Tells the plan which names the listing already has; without the hook no name counts as
        // used.
        const auto used = [this](std::string_view name) {
            return m_hooks.nameOffset && m_hooks.nameOffset(name).has_value();
        };
        Apply(PlanPasteGlyphs(m_reader, m_state.OffsetListing(), before, std::move(read.glyphs),
                              m_state.CurrentOffset(), used),
              QString::fromUtf8("Prilepiť ") + GlyphCountText(count));
    });
}

void FontViewCommands::StepGlyph(int step)
{
    m_hooks.run([&] {
        const std::size_t parts = m_reader.PartCount();
        constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        std::size_t start = kNone;
        // The glyph picked up comes first; the first selected part is the start only when none is
        // picked up.
        if (const std::optional<std::size_t> picked = m_hooks.pickedPart())
            start = *picked;
        if (start == kNone) {
            const std::vector<std::size_t> selected = Selected();
            if (!selected.empty())
                start = selected.front();
        }
        // Nothing picked up: Page Down starts at the first glyph, Page Up at the last.
        const auto count = static_cast<std::ptrdiff_t>(parts);
        // With 5 parts and no start, Page Up begins at 5 and tries part 4 first, and Page Down
        // begins at -1 and tries part 0. The position is signed so that it can stand before the
        // first part.
        std::ptrdiff_t at = start != kNone ? static_cast<std::ptrdiff_t>(start) : (step < 0 ? count : -1);
        // Moves before it tests, so that the starting glyph is not found again, and passes over
        // gaps until a glyph or an end of the listing is reached.
        do
            at += step > 0 ? 1 : -1;
        while (at >= 0 && at < count && !m_reader.Part(static_cast<std::size_t>(at)).glyph);
        if (at < 0 || at >= count) {
            m_hooks.status(QString::fromUtf8(step > 0 ? "Ďalší znak vo výpise nie je" : "Predošlý znak vo výpise nie je"));
            return;
        }
        const auto part = static_cast<std::size_t>(at);
        m_hooks.pickUp(part);
    });
}

bool FontViewCommands::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since only a key event may be read as a QKeyEvent.
    // Returning true keeps the page key from the watched object, which would scroll with it.
    if (event->type() == QEvent::KeyPress && IsPageKey(*static_cast<QKeyEvent*>(event))) {
        StepGlyph(static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageUp ? -1 : 1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pemra
