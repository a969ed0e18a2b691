#pragma once

#include "line_list.h"
#include "source_hooks.h"
#include "text.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pemra {

class ListingView;

// "Exportovať": the pair written in one of the dialects, with its layout and names, shown as
// the text it makes (only the lines on screen laid out), saved to a file whole or not at all, or
// copied. The choices are kept in the settings for the next time.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    ExportDialog(SourceHooks hooks, QWidget* parent);
    ~ExportDialog() override;

    // Before each showing: the choices as last left, the text written anew.
    void PrepareToShow();

    // The text the chosen dialect writes, as saved and copied (Windows-1250 bytes).
    const Text& Written() const { return m_written; }
    const LineList& Preview() const { return m_previewLines; }

    // Writes the text to that file, replacing it whole; false (told in the dialog) on failure.
    bool SaveTo(const QString& file);
    void SaveClick();
    void CopyClick();

private:
    void CreateControls();
    void LoadChoices();
    void StoreChoices() const;
    void Refresh();
    void ShowProblem(const QString& text);

    SourceHooks m_hooks;
    QComboBox* m_format = nullptr;
    QLabel* m_summary = nullptr;
    QComboBox* m_layout = nullptr;
    QCheckBox* m_invert = nullptr;
    QLineEdit* m_tableName = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLabel* m_problem = nullptr;
    ListingView* m_preview = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_close = nullptr;
    LineList m_previewLines;
    Text m_written;
    bool m_loading = false;
};

}  // namespace pemra
