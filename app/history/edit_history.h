#pragma once

#include "edit_step.h"
#include "editor_state.h"

#include <QObject>
#include <QUndoStack>

#include <optional>

namespace pemra {

// The window's undo history. A step is recorded between Begin and End: both listings' edits
// as they happen and the editor before and after, so that taking a step back costs what the
// step changed. Begin and End nest; the outermost pair makes one step.
//
// The stack's clean state is the last save or load: returning to it marks the listings saved,
// so the unsaved-work question follows undo and redo.
class EditHistory : public QObject, private LineListObserver {
public:
    // Older steps are dropped beyond this many; each step holds only what it changed.
    static constexpr int kStepLimit = 10'000;

    EditHistory(EditorState& state, StepTarget& target, QObject* parent);
    ~EditHistory() override;

    QUndoStack& Stack() { return m_stack; }

    void Begin();
    // Pushes the step named text when anything changed since the outermost Begin. A step of a
    // kind that merges (EditStep::kTyping) joins the step before it when that is of the same
    // kind and neither changed the listings: consecutive typing is one step.
    void End(const QString& text, int mergeKind = EditStep::kNoMerge);
    bool Recording() const { return m_depth > 0; }
    // The next step pushed (by the End of the next outermost Begin) does this once taken back or
    // made again; a recording that pushes no step drops it.
    void FollowNextStep(StepFollowUp followUp) { m_nextFollowUp = std::move(followUp); }

    void Undo();
    void Redo();

    // The listings now match a file: this is the state to come back to.
    void MarkSaved();

private:
    struct Pending {
        EditStep::Listings listings;
        EditorSnapshot before;
    };

    // A change of the listings outside any step leaves the steps unable to take theirs back.
    void LinesAppended(std::size_t) override { ListingsChangedOutside(); }
    void LineRemoved(std::size_t) override { ListingsChangedOutside(); }
    void LinesReplaced() override { ListingsChangedOutside(); }
    void LinesInserted(std::size_t, std::size_t) override { ListingsChangedOutside(); }
    void ListingsChangedOutside();
    // Drops every step; nothing is clean afterwards.
    void Forget();
    void Replay(void (QUndoStack::*move)());

    EditorState& m_state;
    StepTarget& m_target;
    QUndoStack m_stack;
    int m_depth = 0;
    bool m_replaying = false;
    bool m_forgetting = false;
    std::optional<Pending> m_pending;
    StepFollowUp m_nextFollowUp;
};

// The text of the undo or redo command: the verb alone, or "verb: step" when there is a step.
QString StepCommandText(const QString& verb, const QString& step);

}  // namespace pemra
