#pragma once

#include "edit_step.h"
#include "editor_state.h"
#include "glyph_blocks.h"
#include "glyph_transforms.h"
#include "handler_boundary.h"
#include "message_boxes.h"
#include "pair_session.h"
#include "pick_up.h"
#include "step_commands.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QUndoStack;

namespace pemra {

class AssemblerCommand;
class CellGrid;
class DotPainter;
class FontDialog;
class ListingFileDialogs;
class ListingView;
class NameField;
class OverviewWindow;
class PairSession;
class PickUp;
class PreviewImage;
class RecentPairs;
class RecoveryCopy;
class StatusLine;
class StepCommands;
class WindowMenus;

// The editor's one window. Its designed area holds the name and offset fields, the 5 x 8 grid
// of cell check boxes, the command buttons, the two previews and the two listing views; the
// menu bar lies above the area and the status line below it.
//
// The window creates its parts and wires them: the user's inputs go to the editor state, the
// pair session and the pick-up; the widgets follow the state through its observers.
class TFormZnak : public QMainWindow {
    Q_OBJECT

public:
    explicit TFormZnak(QWidget* parent = nullptr);
    ~TFormZnak() override;

    // True while the listings hold glyphs that differ from what was last saved or loaded.
    bool HasUnsavedGlyphs() const { return m_state.HasUnsavedGlyphs(); }

    // The designed 745 x 328 area; every control's geometry is relative to it.
    QWidget* DesignedArea() const { return m_area; }

    // "Do mriežky" of the font dialog: the drawing into the grid and the name into the name
    // field, one step; the user then edits and generates as usual.
    void PutInGrid(const GlyphPattern& pattern, const Text& name);
    // "Generuj všetky": the whole run as if each glyph had been drawn, named and generated,
    // in one call; the grid and the name field end with the last glyph. False when refused.
    bool GenerateAll(const std::vector<NamedGlyph>& glyphs);

    // The state behind the window, for tests and benchmarks that fill it directly.
    EditorState& State() { return m_state; }

    // Loads the pair of a code file or of its ".off" file, as "Načítaj zo súboru" does with
    // the file chosen; a failure ends in the error box. For a pair named on the command line.
    void OpenPair(const QString& file)
    {
        RunHandler([&] { m_session->Open(file); });
    }

    // "Naposledy otvorené".
    RecentPairs& RecentFiles() const { return m_session->RecentFiles(); }

    // Runs change (which may change the listings, the running offset, the last glyph name, the
    // drawing and the name field, through the normal paths) and pushes one step named text
    // that takes back and makes again exactly that change. A change that changes nothing
    // pushes nothing; a change that fails part way is recorded as far as it went.
    void RecordStep(const QString& text, const std::function<void()>& change) { m_steps->Record(text, change); }
    QUndoStack& History() { return m_steps->Stack(); }
    // Looks for the work of editors that did not end and offers to restore it; run once the
    // window is shown.
    void OfferRecovery() { m_session->OfferRecovery(); }
    // The recovery copy of this window's work.
    RecoveryCopy& Recovery() { return m_session->Recovery(); }
    // The end of the session (session_end.h), as the pair session handles it: a signal ends
    // the editor without a question; at a logout, SessionEnds is false when the user chose
    // to go on working.
    void EndWithoutQuestion()
    {
        m_session->EndWithoutQuestion();
        QCoreApplication::exit(0);
    }
    using SessionQuestion = PairSession::SessionQuestion;
    bool SessionEnds(SessionQuestion question) { return m_session->SessionEnds(question); }
    // Saves the pair to this code file, as "Ulož do súboru" does once its dialog chose it.
    void SavePairAs(const QString& file) { m_session->SaveAs(file); }

    // The glyph blocks of the code listing, read back as it changes.
    const GlyphReader& CodeGlyphs() const { return m_pickUp->CodeGlyphs(); }
    // The glyph being corrected, while there is one.
    const std::optional<GlyphPick>& PickedGlyph() const { return m_pickUp->PickedGlyph(); }
    // The tool window "Prehľad znakov", made on first use.
    OverviewWindow* Overview() { return m_pickUp->Overview(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateParts();
    void CreateControls();
    void ConnectInputs();
    void ConnectMenus();
    void ConnectOutputs();
    void SetFocusOrder();
    void ShowState();

    void FormShow();
    void CheckBoxClick(int number, bool checked);
    void Button_generujClick();
    void Button_zmazClick();
    void Button_vycistiClick();
    void Edit_offsetChange(const QString& text);
    void Button_do_suboruClick();
    void Button_zo_suboruClick();
    void ShowFontDialog();

    // The state's outputs: the drawing, the values, the messages of the status line.
    void RedrawPreviews();
    void ValueChanged(EditorValue value);
    void ShowMessage(const QString& text);

    EditorState m_state;
    QWidget* m_area = nullptr;
    WindowMenus* m_menus = nullptr;
    CellGrid* m_grid = nullptr;
    NameField* m_nameField = nullptr;
    StatusLine* m_statusLine = nullptr;
    AssemblerCommand* m_check = nullptr;
    DotPainter* m_painter = nullptr;
    bool m_shown = false;
    std::unique_ptr<ListingFileDialogs> m_fileDialogs;
    FontDialog* m_fontDialog = nullptr;  // made on first use; keeps the font last used

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_znak = nullptr;
    QLineEdit* Edit_offset = nullptr;
    QPushButton* Button_vycisti = nullptr;
    QPushButton* Button_generuj = nullptr;
    QPushButton* Button_zmaz = nullptr;
    QPushButton* Button_do_suboru = nullptr;
    QPushButton* Button_zo_suboru = nullptr;
    PreviewImage* ImageVelky = nullptr;
    PreviewImage* ImageMaly = nullptr;
    ListingView* MemoKod = nullptr;
    ListingView* MemoOffset = nullptr;

    // Declared after the state they follow, so that they go first.
    std::unique_ptr<StepCommands> m_steps;
    std::unique_ptr<PickUp> m_pickUp;
    std::unique_ptr<LineListObserver> m_nameFollower;
    std::unique_ptr<PairSession> m_session;
};

}  // namespace pemra
