/*
 * Lets the window's Ctrl shortcuts work while a line edit has the focus. Qt first offers such a
 * key to the focused widget as ShortcutOverride, and a widget that accepts it gets an ordinary key
 * press instead of the shortcut. The filter answers that offer in the field's place.
 */
#include "field_shortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

namespace pemra {

namespace {

bool IsEditingKey(const QKeyEvent& key)
{
    for (const QKeySequence::StandardKey editing :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll}) {
        if (key.matches(editing))
            return true;
    }
    return false;
}

// Disabled actions don't count, so their keys stay with the field.
bool IsWindowShortcut(const QWidget& window, const QKeySequence& pressed)
{
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

}  // namespace

WindowShortcutsFirst::WindowShortcutsFirst(QWidget* window) : QObject(window), m_window(window)
{
    // Covers just the fields that exist now, so construct this after them.
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

bool WindowShortcutsFirst::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+C stays with the field even if a window action also uses it.
    if (key->modifiers() & Qt::ControlModifier && !IsEditingKey(*key) &&
        IsWindowShortcut(*m_window, QKeySequence(key->keyCombination()))) {
        // Not taken by the field: the shortcut goes to the window's action.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pemra
