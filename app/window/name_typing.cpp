#include "name_typing.h"

#include "edit_history.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace pemra {

NameTyping::NameTyping(QLineEdit* field, EditHistory& history, QObject* parent)
    : QObject(parent), m_field(field), m_history(history), m_name(field->text())
{
    connect(field, &QLineEdit::textChanged, this, &NameTyping::Changed);
    field->installEventFilter(this);
}

void NameTyping::Show(const QString& name)
{
    m_showing = true;
    m_field->setText(name);
    m_showing = false;
    m_name = name;
}

void NameTyping::Changed(const QString& text)
{
    if (text == m_name)
        return;
    if (m_showing || m_history.Recording()) {
        m_name = text;
        return;
    }
    m_history.Begin();  // the snapshot holds the name before this change
    m_name = text;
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
