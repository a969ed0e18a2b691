/*
 * Joins the undo history to the two menu actions and to the window's status messages. Record wraps
 * a change in Begin and End, while Undo and Redo go through the window's handler and report only a
 * move that took place. In all three beforeStep comes first, as it may itself push a step.
 */
#include "step_commands.h"

#include "edit_history.h"

#include <QAction>

namespace pemra {

StepCommands::StepCommands(EditorState& state, QAction* undo, QAction* redo, std::function<void()> beforeStep,
                           std::function<void(const std::function<void()>&)> runHandler)
    : m_target(state), m_history(std::make_unique<EditHistory>(state, m_target, nullptr)),
      m_beforeStep(std::move(beforeStep)), m_runHandler(std::move(runHandler))
{
    connect(undo, &QAction::triggered, this, &StepCommands::Undo);
    connect(redo, &QAction::triggered, this, &StepCommands::Redo);
    QUndoStack& history = Stack();
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The verb is captured once, from the bare text; read later, it would already carry a step's
    // name.
    connect(&history, &QUndoStack::undoTextChanged, undo,
            [undo, verb = undo->text()](const QString& step) { undo->setText(StepCommandText(verb, step)); });
    connect(&history, &QUndoStack::redoTextChanged, redo,
            [redo, verb = redo->text()](const QString& step) { redo->setText(StepCommandText(verb, step)); });
}

// Defined here because the header only declares EditHistory, and unique_ptr needs the whole type
// to delete it.
StepCommands::~StepCommands() = default;

QUndoStack& StepCommands::Stack()
{
    return m_history->Stack();
}

void StepCommands::Record(const QString& text, const std::function<void()>& change)
{
    m_beforeStep();
    m_history->Begin();
    try {
        change();
    } catch (...) {
        // Without this End the depth would stay above zero, and the history would refuse every
        // later undo and redo.
        m_history->End(text);
        throw;
    }
    m_history->End(text);
}

void StepCommands::Undo()
{
    m_beforeStep();
    // Read before the move; afterwards undoText() names the step before this one.
    const QString step = Stack().undoText();
    const int index = Stack().index();
    m_runHandler([this] { m_history->Undo(); });
    // The index stays put when there was nothing to undo or the history refused, and then no
    // message is sent.
    if (Stack().index() != index)
        emit Message(QString::fromUtf8("Vzaté späť: ") + step);
}

void StepCommands::Redo()
{
    m_beforeStep();
    const QString step = Stack().redoText();
    const int index = Stack().index();
    m_runHandler([this] { m_history->Redo(); });
    if (Stack().index() != index)
        emit Message(QString::fromUtf8("Znova urobené: ") + step);
}

}  // namespace pemra
