#pragma once

#include "gpasm_check.h"

#include <QDialog>

#include <cstddef>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace pemra {

class EditorState;

// The window of "Skontroluj v assembleri". Not modal: the editor stays usable while gpasm runs,
// and "Zrušiť" ends the run. A click on a message about a glyph asks for that glyph's lines.
class AssemblerCheckDialog : public QDialog {
    Q_OBJECT

public:
    AssemblerCheckDialog(EditorState& state, QWidget* parent);

    // Starts a check with gpasm found on PATH, for the chosen processor.
    void Run();
    AssemblerCheck& Check() { return m_check; }
    const CheckResult& LastResult() const { return m_result; }

protected:
    // Closing or hiding the window ends a run under way.
    void hideEvent(QHideEvent* event) override;

signals:
    // Lines first .. first + count - 1 of the code listing.
    void GlyphChosen(std::size_t firstLine, std::size_t count);
    // The listing changed since the check: its lines no longer match.
    void ListingChangedSinceCheck();

private:
    void Show(const CheckResult& result);
    void SetRunning(bool running);
    void ChooseMessage(int row);
    void ProcessorsLoaded(const QStringList& names);

    EditorState& m_state;
    AssemblerCheck m_check;
    ProcessorList m_processors;
    bool m_processorsAsked = false;
    CheckResult m_result;

    QComboBox* m_processor;
    QPushButton* m_again;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_summary;
    QListWidget* m_messages;
};

}  // namespace pemra
