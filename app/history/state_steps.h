#pragma once

#include "edit_step.h"

namespace pemra {

class EditorState;

// The editor a step is taken back and made again in is its state: the drawing, the running
// offset, the last glyph name and the name field's text. The widgets follow the state.
class StateSteps : public StepTarget {
public:
    explicit StateSteps(EditorState& state) : m_state(state) {}

    EditorSnapshot TakeSnapshot() const override;
    void RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from) override;

private:
    EditorState& m_state;
};

}  // namespace pemra
