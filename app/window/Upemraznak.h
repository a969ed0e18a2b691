#pragma once

#include "edit_step.h"
#include "editor_state.h"
#include "glyph_blocks.h"

#include <QFileDialog>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUndoStack;

namespace pemra {

class EditHistory;
class ListingView;
class OverviewWindow;
class PreviewImage;
class WindowMenus;

// The editor's one window. Its designed area holds the name and offset fields, the 5 x 8 grid
// of cell check boxes, the command buttons, the two previews and the two listing views; the
// menu bar lies above the area and the status line below it.
class TFormZnak : public QMainWindow, private StepTarget {
    Q_OBJECT

public:
    explicit TFormZnak(QWidget* parent = nullptr);
    ~TFormZnak() override;

    // True while the listings hold glyphs that differ from what was last saved or loaded.
    bool HasUnsavedGlyphs() const;

    // The designed 745 x 328 area; every control's geometry is relative to it.
    QWidget* DesignedArea() const { return m_area; }

    // The state behind the window, for tests and benchmarks that fill it directly.
    EditorState& State() { return m_state; }

    // Runs change (which may change the listings, the running offset, the last glyph name, the
    // drawing and the name field, through the normal paths) and pushes one step named text
    // that takes back and makes again exactly that change. A change that changes nothing
    // pushes nothing; a change that fails part way is recorded as far as it went.
    void RecordStep(const QString& text, const std::function<void()>& change);
    QUndoStack& History();

    // The glyph blocks of the code listing, read back as it changes.
    const GlyphReader& CodeGlyphs() const { return *m_codeGlyphs; }
    // The glyph being corrected, while there is one.
    const std::optional<GlyphPick>& PickedGlyph() const { return m_pick; }
    // The tool window "Prehľad znakov", made on first use.
    OverviewWindow* Overview();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void ConnectHandlers();
    void SetFocusOrder();

    void FormShow();
    void CheckBoxClick(int number, bool checked);
    void Button_generujClick();
    void Button_zmazClick();
    void Button_vycistiClick();
    void Edit_offsetChange(const QString& text);
    void Button_do_suboruClick();
    void Button_zo_suboruClick();
    void ShowAbout();
    void Undo();
    void Redo();

    // The one way the program sets the drawing: the boxes that differ are set without their
    // handlers, the pattern at once, and the previews redrawn once.
    void ShowPattern(const GlyphPattern& pattern);
    EditorSnapshot TakeSnapshot() const override;
    void RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from) override;
    // Makes the listings as they are now the state to come back to without a question.
    void MarkSaved();

    // Glyphs read back from the listing (glyph_commands.cpp).
    void ConnectGlyphCommands();
    void MemoKodLineActivated(std::size_t line);
    void MemoOffsetLineActivated(std::size_t line);
    // Puts the glyph of that part into the grid and its name into Edit_znak: one step.
    void PickUpGlyph(std::size_t part);
    // "Nahraď znak": the picked-up block takes the drawing: one step.
    void Nahrad_znakTriggered();
    void Prehlad_znakovToggled(bool shown);
    void ShowPick();

    void RedrawPreviews();
    void ShowOffset(std::int32_t offset);
    // Runs a file dialog set up as both commands want it; the chosen file, or empty.
    QString RunFileDialog(QFileDialog* dialog, QString& lastFile);
    QFileDialog* FileDialog(QFileDialog*& dialog, const char* name, QFileDialog::AcceptMode mode);

    // Runs one event handler; a failure inside it stops it and ends in the error box.
    template <typename Handler>
    void RunHandler(Handler&& handler);
    // The same, for handlers in the window's other source files.
    void RunCommand(const std::function<void()>& handler);

    EditorState m_state;
    std::unique_ptr<GlyphReader> m_codeGlyphs;
    std::optional<GlyphPick> m_pick;
    OverviewWindow* m_overview = nullptr;
    QWidget* m_area = nullptr;
    WindowMenus* m_menus = nullptr;
    EditHistory* m_history = nullptr;
    bool m_shown = false;
    QString m_lastOpenFile;
    QString m_lastSaveFile;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_znak = nullptr;
    QLineEdit* Edit_offset = nullptr;
    std::array<QCheckBox*, GlyphPattern::kCells> CheckBoxes{};
    QPushButton* Button_vycisti = nullptr;
    QPushButton* Button_generuj = nullptr;
    QPushButton* Button_zmaz = nullptr;
    QPushButton* Button_do_suboru = nullptr;
    QPushButton* Button_zo_suboru = nullptr;
    PreviewImage* ImageVelky = nullptr;
    PreviewImage* ImageMaly = nullptr;
    ListingView* MemoKod = nullptr;
    ListingView* MemoOffset = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
};

}  // namespace pemra
