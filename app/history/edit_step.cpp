/*
 * Takes one recorded change back and makes it again by replaying two listing journals and
 * restoring an editor snapshot. undo() and redo() handle the listings first, then the editor, then
 * the follow-up, all with the shared replaying flag set. Steps that touched no listing can merge,
 * which only moves the end snapshot.
 */
#include "edit_step.h"

#include <utility>

namespace pemra {

EditStep::EditStep(const QString& text, StepTarget& target, Listings listings, EditorSnapshot before,
                   EditorSnapshot after, bool& replaying, int mergeKind)
    : QUndoCommand(text),
      m_target(target),
      m_listings(std::move(listings)),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_replaying(replaying),
      m_mergeKind(mergeKind)
{
}

bool EditStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const EditStep*>(other);
    if (!next || m_mergeKind == kNoMerge || next->m_mergeKind != m_mergeKind)
        return false;
    const auto unchanged = [](const Listings& listings) {
        return listings.code->Empty() && listings.offsets->Empty();
    };
    if (!unchanged(m_listings) || !unchanged(next->m_listings))
        return false;
    // Copied, not moved: next is const, and the stack deletes it once this returns true.
    m_after = next->m_after;
    setText(next->text());
    // Typed back to where it started: the step is nothing any more.
    setObsolete(m_after == m_before);
    return true;
}

namespace {

// Sets the flag for the length of a scope and puts back its earlier value even when a replay
// throws.
class Replaying {
public:
    explicit Replaying(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Replaying() { m_flag = m_was; }
    Replaying(const Replaying&) = delete;
    Replaying& operator=(const Replaying&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

void EditStep::undo()
{
    const Replaying replaying(m_replaying);
    // The reverse of the order in redo(), where the code listing goes first.
    m_listings.offsets->Undo();
    m_listings.code->Undo();
    m_target.RestoreSnapshot(m_before, m_after);
    // The flag is still set here, so an Undo or Redo asked for by the follow-up is ignored by
    // EditHistory.
    if (m_followUp.undone)
        m_followUp.undone();
}

void EditStep::redo()
{
    // QUndoStack::push runs redo() at once; the change it stands for is already made.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    const Replaying replaying(m_replaying);
    m_listings.code->Redo();
    m_listings.offsets->Redo();
    m_target.RestoreSnapshot(m_after, m_before);
    if (m_followUp.redone)
        m_followUp.redone();
}

}  // namespace pemra
