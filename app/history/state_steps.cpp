/*
 * Reads and writes the editor's state for the undo steps, touching only the parts in which a
 * step's two snapshots differ.
 */
#include "state_steps.h"

#include "editor_state.h"

namespace pemra {

EditorSnapshot StateSteps::TakeSnapshot() const
{
    return {m_state.Pattern(), m_state.CurrentOffset(), m_state.LastGlyphName(),
            QString::fromStdU16String(m_state.NameText())};
}

void StateSteps::RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from)
{
    // The second test spares setting a pattern the editor already has, even though the step
    // changed it.
    if (!(to.pattern == from.pattern) && !(to.pattern == m_state.Pattern()))
        m_state.SetPattern(to.pattern);
    if (to.lastGlyphName != from.lastGlyphName)
        m_state.SetLastGlyphName(to.lastGlyphName);
    if (to.name != from.name)
        m_state.SetNameText(to.name.toStdU16String());
    // The number is set before it is shown, so the field gets the restored offset and not the one
    // being left.
    if (to.offset != from.offset) {
        // Through the offset field, as Generuj and Zmaž write it.
        m_state.SetCurrentOffset(to.offset);
        m_state.ShowCurrentOffset();
    }
}

}  // namespace pemra
