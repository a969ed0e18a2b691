/*
 * Turns what is done between the outermost Begin and its End into one EditStep on a QUndoStack,
 * and keeps the listings' saved mark in line with the stack's clean state. Begin starts a journal
 * on each listing and takes a snapshot; End pushes a step only if either shows a change. While a
 * step replays, the flag it shares with this class keeps its edits from being taken for outside
 * changes, which would drop the history.
 */
#include "edit_history.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace pemra {

EditHistory::EditHistory(EditorState& state, StepTarget& target, QObject* parent)
    : QObject(parent), m_state(state), m_target(target)
{
    // QUndoStack accepts a limit only while it is empty, so this comes before any push.
    m_stack.setUndoLimit(kStepLimit);
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean && !m_forgetting)
            m_state.MarkListingsSaved();
    });
    // Steps that change no listing (typing the name, drawing) between here and the saved
    // state leave the listings as saved: undoing a Generuj after typing its name asks nothing.
    connect(&m_stack, &QUndoStack::indexChanged, this, [this](int index) {
        const int clean = m_stack.cleanIndex();
        if (m_forgetting || clean < 0 || index == clean)
            return;
        // With the clean state at 2 and the index at 4, commands 2 and 3 lie between; with clean 3
        // and index 1, commands 1 and 2 do.
        for (int i = std::min(index, clean); i < std::max(index, clean); ++i) {
            const auto* step = dynamic_cast<const EditStep*>(m_stack.command(i));
            if (!step || step->ChangesListings())
                return;
        }
        m_state.MarkListingsSaved();
    });
    m_state.CodeListing().AddObserver(this);
    m_state.OffsetListing().AddObserver(this);
}

EditHistory::~EditHistory()
{
    m_pending.reset();
    m_state.CodeListing().RemoveObserver(this);
    m_state.OffsetListing().RemoveObserver(this);
}

void EditHistory::Begin()
{
    if (m_depth++ > 0)
        return;
    m_pending = Pending{{std::make_unique<ListingJournal>(m_state.CodeListing()),
                         std::make_unique<ListingJournal>(m_state.OffsetListing())},
                        m_target.TakeSnapshot()};
}

void EditHistory::End(const QString& text, int mergeKind)
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    // Taken before the early returns below, so that it cannot end up on a later, unrelated step.
    StepFollowUp followUp = std::exchange(m_nextFollowUp, StepFollowUp{});
    pending.listings.code->Stop();
    pending.listings.offsets->Stop();
    // Older steps count on the listings being as they left them, so a change not recorded in full
    // costs the whole history.
    if (!pending.listings.code->Complete() || !pending.listings.offsets->Complete()) {
        Forget();
        return;
    }
    EditorSnapshot after = m_target.TakeSnapshot();
    if (pending.listings.code->Empty() && pending.listings.offsets->Empty() && after == pending.before)
        return;
    auto* step = new EditStep(text, m_target, std::move(pending.listings), std::move(pending.before),
                              std::move(after), m_replaying, mergeKind);
    step->SetFollowUp(std::move(followUp));
    // The stack owns the step from here and deletes it at once if it merges, so it must not be
    // used after this.
    m_stack.push(step);
}

void EditHistory::Undo()
{
    Replay(&QUndoStack::undo);
}

void EditHistory::Redo()
{
    Replay(&QUndoStack::redo);
}

void EditHistory::Replay(void (QUndoStack::*move)())
{
    // Not inside a step being recorded or replayed: the stack would change under it.
    if (Recording() || m_replaying)
        return;
    (m_stack.*move)();
}

void EditHistory::MarkSaved()
{
    // setClean signals only when the state changes, so the listings are also marked directly
    // below.
    m_stack.setClean();
    m_state.MarkListingsSaved();
}

void EditHistory::ListingsChangedOutside()
{
    if (!Recording() && !m_replaying)
        Forget();
}

void EditHistory::Forget()
{
    if (m_stack.count() == 0 && !m_stack.isClean())
        return;
    m_forgetting = true;
    // clear() leaves an empty stack that counts as clean and signals so; m_forgetting keeps the
    // handlers from marking the listings saved.
    m_stack.clear();
    m_stack.resetClean();
    m_forgetting = false;
}

QString StepCommandText(const QString& verb, const QString& step)
{
    if (step.isEmpty())
        return verb;
    QString shown = step;
    // A single & in an action's text marks its shortcut letter; "A & B" becomes "A && B" and shows
    // as typed.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return verb + QLatin1String(": ") + shown;
}

}  // namespace pemra
