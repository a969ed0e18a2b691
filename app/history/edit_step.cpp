#include "edit_step.h"

#include <utility>

namespace pemra {

EditStep::EditStep(const QString& text, StepTarget& target, Listings listings, EditorSnapshot before,
                   EditorSnapshot after)
    : QUndoCommand(text),
      m_target(target),
      m_listings(std::move(listings)),
      m_before(std::move(before)),
      m_after(std::move(after))
{
}

void EditStep::undo()
{
    m_listings.offsets->Undo();
    m_listings.code->Undo();
    m_target.RestoreSnapshot(m_before, m_after);
}

void EditStep::redo()
{
    // QUndoStack::push runs redo() at once; the change it stands for is already made.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_listings.code->Redo();
    m_listings.offsets->Redo();
    m_target.RestoreSnapshot(m_after, m_before);
}

}  // namespace pemra
