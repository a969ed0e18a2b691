#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace pemra {

class EditHistory;
class EditorState;

// Typing in the name field as steps of the window's one history: each change the user makes to
// the field goes into the state's name text as a step "Písanie názvu", consecutive typing merged
// into one, so that Ctrl+Z in the field takes back the step the menu names (the field's own undo
// and redo keys go to the window's commands). A change made inside another step (a pick-up, a
// glyph put in the grid) belongs to that step; the field showing the state's name is no step.
class NameTyping : public QObject {
public:
    NameTyping(QLineEdit* field, EditorState& state, EditHistory& history, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed(const QString& text);

    QLineEdit* m_field;
    EditorState& m_state;
    EditHistory& m_history;
};

}  // namespace pemra
