#pragma once

#include "source_hooks.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace pemra {

class GlyphCellDelegate;
class GlyphListModel;

// "Pridať zo zdrojového kódu…": the glyphs a source holds, read in the chosen dialect and
// layout, shown as the overview shows glyphs, with the names and offsets they will have, and
// added as one run in one undo step. What the reader cannot read is told with its line, and
// then nothing can be added.
class SourceDialog : public QDialog {
    Q_OBJECT

public:
    SourceDialog(SourceHooks hooks, QWidget* parent);
    ~SourceDialog() override;

    // Reads the file (bounded as a listing is); false, told in the dialog, when it cannot be read.
    bool OpenSource(const QString& file);
    // The glyphs as they would be added: names and drawings, in order; empty when none can be.
    const std::vector<NamedGlyph>& Glyphs() const { return m_glyphs; }
    // The listing the glyphs would add, as the overview shows it.
    const EditorState& Result() const { return m_result; }
    void AddClick();

private:
    void CreateControls();
    void Refresh();
    void ShowProblem(const QString& text);

    SourceHooks m_hooks;
    std::string m_source;
    bool m_sourceRead = false;
    std::vector<NamedGlyph> m_glyphs;
    EditorState m_result;
    std::unique_ptr<GlyphReader> m_resultGlyphs;
    GlyphListModel* m_model = nullptr;
    GlyphCellDelegate* m_delegate = nullptr;
    QLabel* m_file = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_layout = nullptr;
    QCheckBox* m_invert = nullptr;
    QLineEdit* m_firstCharacter = nullptr;
    QLabel* m_problem = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_add = nullptr;
};

}  // namespace pemra
