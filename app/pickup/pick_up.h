#pragma once

#include "glyph_blocks.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace pemra {

class EditorState;
class FontViewCommands;
class ListingView;
class NameField;
class OverviewWindow;

// The font operations on the glyphs selected in the overview: Odstrániť, Vložiť pred, Posunúť
// hore, Posunúť dole, Vystrihnúť, Kopírovať and Prilepiť, in this order.
inline constexpr std::size_t kFontOperationCount = 7;

// The parts of the window the pick-up works with.
struct PickUpParts {
    QWidget* window = nullptr;  // the overview's parent, beside which it is placed
    ListingView* codeView = nullptr;
    ListingView* offsetView = nullptr;
    NameField* nameField = nullptr;
    QAction* replace = nullptr;   // "Nahraď znak"
    QAction* overview = nullptr;  // "Prehľad znakov", checkable
    // Runs a change as one step of the history, named text.
    std::function<void(const QString& text, const std::function<void()>& change)> recordStep;
    // Runs a handler; a failure inside it stops it and ends in the error box.
    std::function<void(const std::function<void()>& handler)> runHandler;
    std::array<QAction*, kFontOperationCount> fontOperations{};
    QAction* undo = nullptr;  // Späť and Znova work in the overview too
    QAction* redo = nullptr;
    // The widgets in which Page Up / Page Down pick up the glyph before or after (the grid).
    std::vector<QWidget*> fontSteppers;
    // What the next step recorded does once taken back (undone) or made again (redone).
    std::function<void(std::function<void()> undone, std::function<void()> redone)> followNextStep;
};

// Glyphs read back from the code listing: picking one up from either listing view or the
// overview puts its drawing and name into the editor (one step), and "Nahraď znak" gives the
// picked-up block the drawing (one step). The overview window "Prehľad znakov" is made on
// first use.
class PickUp : public QObject {
    Q_OBJECT

public:
    PickUp(EditorState& state, PickUpParts parts, QObject* parent);
    ~PickUp() override;

    const GlyphReader& CodeGlyphs() const { return *m_codeGlyphs; }
    const std::optional<GlyphPick>& PickedGlyph() const { return m_pick; }
    OverviewWindow* Overview();

    void CodeLineActivated(std::size_t line);
    void OffsetLineActivated(std::size_t line);
    // Puts the glyph of that part into the grid and its name into the name field: one step.
    void PickUpGlyph(std::size_t part);
    // "Nahraď znak".
    void Nahrad_znakTriggered();
    // Before "Generuj" appends a glyph whose name one further back has: asks what to do (the
    // picked-up glyph of that name can take the drawing instead). True goes on generating.
    bool MayGenerateName(const Text& name);
    void Prehlad_znakovToggled(bool shown);

signals:
    // A short message for the status line.
    void Message(const QString& text);

private:
    void ShowPick();

    EditorState& m_state;
    PickUpParts m_parts;
    std::unique_ptr<GlyphReader> m_codeGlyphs;
    std::optional<GlyphPick> m_pick;
    QPointer<OverviewWindow> m_overview;
    FontViewCommands* m_fontView = nullptr;  // the overview's font operations
};

}  // namespace pemra
