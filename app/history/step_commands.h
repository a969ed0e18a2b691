#pragma once

#include "state_steps.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QUndoStack;

namespace pemra {

class EditHistory;
class EditorState;

// The editor's steps as the window uses them: a change recorded as one step, and "Späť" and
// "Znova" with their texts ("Späť: Generuj A") and states following the history.
class StepCommands : public QObject {
    Q_OBJECT

public:
    // beforeStep runs before any step begins and before undo and redo (a stroke in progress
    // ends as a step of its own); runHandler is the window's error boundary.
    StepCommands(EditorState& state, QAction* undo, QAction* redo, std::function<void()> beforeStep,
                 std::function<void(const std::function<void()>&)> runHandler);
    ~StepCommands() override;

    EditHistory& History() { return *m_history; }
    QUndoStack& Stack();

    // Runs change and pushes one step named text that takes back and makes again exactly that
    // change; a change that fails part way is recorded as far as it went.
    void Record(const QString& text, const std::function<void()>& change);
    void Undo();
    void Redo();

signals:
    // A short message for the status line: what was taken back or made again.
    void Message(const QString& text);

private:
    StateSteps m_target;
    std::unique_ptr<EditHistory> m_history;
    std::function<void()> m_beforeStep;
    std::function<void(const std::function<void()>&)> m_runHandler;
};

}  // namespace pemra
