#pragma once

#include "edit_step.h"
#include "editor_state.h"
#include "glyph_transforms.h"
#include "message_boxes.h"
#include "pair_on_disk.h"
#include "glyph_blocks.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QUndoStack;

namespace pemra {

class AssemblerCheckDialog;
class DotPainter;
class EditHistory;
class ListingFileDialogs;
class FontDialog;
class KeyboardRoad;
class ListingView;
class NameField;
class NameTyping;
class OverviewWindow;
struct RecoveredWork;
class RecoveryCopy;
class PreviewImage;
class RecentPairs;
class StatusLine;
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

    // "Do mriežky" of the font dialog: the drawing goes into the grid through the check boxes,
    // the name into the name field; the user then edits and generates as usual.
    void PutInGrid(const GlyphPattern& pattern, const Text& name);
    // "Generuj všetky": the whole run as if each glyph had been drawn, named and generated,
    // in one call; the grid and the name field end with the last glyph. False when refused.
    bool GenerateAll(const std::vector<NamedGlyph>& glyphs);

    // The state behind the window, for tests and benchmarks that fill it directly.
    EditorState& State() { return m_state; }

    // Loads the pair of a code file or of its ".off" file, as "Načítaj zo súboru" does with
    // the file chosen; a failure ends in the error box. For a pair named on the command line.
    void OpenPair(const QString& file);

    // "Naposledy otvorené".
    RecentPairs& RecentFiles() const { return *m_recentPairs; }

    // Runs change (which may change the listings, the running offset, the last glyph name, the
    // drawing and the name field, through the normal paths) and pushes one step named text
    // that takes back and makes again exactly that change. A change that changes nothing
    // pushes nothing; a change that fails part way is recorded as far as it went.
    void RecordStep(const QString& text, const std::function<void()>& change);
    QUndoStack& History();
    // Looks for the work of editors that did not end and offers to restore it; run once the
    // window is shown.
    void OfferRecovery();
    // The recovery copy of this window's work.
    RecoveryCopy& Recovery() { return *m_recovery; }
    // The end of the session (session_end.h): a signal ends the editor without a question,
    // keeping the copy only when it holds unsaved work; at a logout the unsaved-work question
    // comes when the session manager allows it, else the copy is kept.
    void EndWithoutQuestion();
    // The desktop session is ending; false when the user chose to go on working.
    enum class SessionQuestion { Allowed, NotAllowed };
    bool SessionEnds(SessionQuestion question);
    // Saves the pair to this code file, as "Ulož do súboru" does once its dialog chose it.
    void SavePairAs(const QString& file);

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
    void OpenRecentPair(const QString& codeFile);
    void ShowAbout();
    void PaintDots(const QList<int>& dots, bool on);
    void ApplyTransform(GridTransform transform, const QString& text);
    void ShowPreviewMenu(QPoint globalPosition);
    void ShowFontDialog();
    void RunAssemblerCheck();
    // The check is there only while gpasm is on PATH; else the action says where it comes from.
    void UpdateCheckAction();
    void Undo();
    void Redo();

    // The one way the program sets the drawing: the boxes that differ are set without their
    // handlers, the pattern at once, and the previews redrawn once.
    void ShowPattern(const GlyphPattern& pattern);
    EditorSnapshot TakeSnapshot() const override;
    void RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from) override;
    // Makes the listings as they are now the state to come back to without a question.
    void MarkSaved();

    // The save command: the dialog, then the pair. True when the pair was saved.
    bool SavePair();
    // "Uložiť": the pair the editor has, in place, asking only when another program wrote its
    // files since; without one, as SavePair. True when the pair was saved.
    bool SaveInPlace();
    // The whole of loading a pair: both listings, the saved state, the running offset.
    void LoadPair(const QString& codeFile);
    // A pair was loaded or saved: the dialogs start beside it, and it heads the recent list.
    void PairUsed(const QString& codeFile);
    // Asks about unsaved glyphs before something would lose them; true goes on with it.
    bool MayDiscardGlyphs(UnsavedGlyphsOccasion occasion);
    void RestoreWork(const RecoveredWork& work);

    // Glyphs read back from the listing (glyph_commands.cpp).
    void ConnectGlyphCommands();
    void MemoKodLineActivated(std::size_t line);
    void MemoOffsetLineActivated(std::size_t line);
    // Puts the glyph of that part into the grid and its name into Edit_znak: one step.
    void PickUpGlyph(std::size_t part);
    // "Nahraď znak": the picked-up block takes the drawing: one step.
    void Nahrad_znakTriggered();
    // Before "Generuj" appends a glyph whose name one further back has: asks what to do (the
    // picked-up glyph of that name can take the drawing instead). True goes on generating.
    bool MayGenerateName(const Text& name);
    void Prehlad_znakovToggled(bool shown);
    void ShowPick();

    void RedrawPreviews();
    void ShowOffset(std::int32_t offset);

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
    NameField* m_nameField = nullptr;
    StatusLine* m_statusLine = nullptr;
    AssemblerCheckDialog* m_checkDialog = nullptr;
    EditHistory* m_history = nullptr;
    NameTyping* m_nameTyping = nullptr;
    DotPainter* m_painter = nullptr;
    QMenu* m_previewMenu = nullptr;
    KeyboardRoad* m_keyboard = nullptr;
    bool m_shown = false;
    std::unique_ptr<ListingFileDialogs> m_fileDialogs;
    PairOnDisk m_onDisk;
    RecentPairs* m_recentPairs = nullptr;
    FontDialog* m_fontDialog = nullptr;  // made on first use; keeps the font last used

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

    // Declared after the state it follows, so that it goes first.
    std::unique_ptr<RecoveryCopy> m_recovery;
    // The listings' revision when the user, at a logout, saved or let the unsaved work go.
    std::optional<std::uint64_t> m_workLetGo;
};

}  // namespace pemra
