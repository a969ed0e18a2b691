#include "name_typing.h"

#include "edit_history.h"
#include "editor_state.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace pemra {

NameTyping::NameTyping(QLineEdit* field, EditorState& state, EditHistory& history, QObject* parent)
    : QObject(parent), m_field(field), m_state(state), m_history(history)
{
    // textChanged fires for typing and for setText, but only when the text really changes.
    connect(field, &QLineEdit::textChanged, this, &NameTyping::Changed);
    field->installEventFilter(this);
}

void NameTyping::Changed(const QString& text)
{
    const std::u16string name = text.toStdU16String();
    // The field showing the state's name, as a step brings it back or the program sets it.
    if (name == m_state.NameText())
        return;
    if (m_history.Recording()) {
        m_state.SetNameText(name);
        return;
    }
    m_history.Begin();  // the snapshot holds the name before this change
    m_state.SetNameText(name);
    m_history.End(QString::fromUtf8("Písanie názvu"), EditStep::kTyping);
}

bool NameTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Left to the window's Späť and Znova, which take back the history's steps.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pemra
