#pragma once

#include "editor_state.h"
#include "glyph_blocks.h"
#include "glyph_edits.h"
#include "text.h"

#include <QMimeData>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pemra {

class OverviewWindow;

// What the font operations ask of the window they work in.
struct FontViewHooks {
    // Runs one change as one undo step named so.
    std::function<void(const QString& text, const std::function<void()>& change)> recordStep;
    // What the next step recorded does once taken back (undone) or made again (redone).
    std::function<void(std::function<void()> undone, std::function<void()> redone)> followNextStep;
    // Runs a command; a failure inside it ends in the error box.
    std::function<void(const std::function<void()>& command)> run;
    // The overview while there is one (never made for this).
    std::function<OverviewWindow*()> overview;
    // The name field's text.
    std::function<QString()> nameText;
    // The offset of the latest EQU line of a name, from the window's name index.
    std::function<std::optional<std::int64_t>(std::string_view name)> nameOffset;
    // After every change: the name check, the status line and the pick-up state follow it.
    std::function<void()> changed;
    // A short message on the status line.
    std::function<void(const QString& text)> status;
    // Picks up the glyph of a part, as a double-click does, and the part picked up now.
    std::function<void(std::size_t part)> pickUp;
    std::function<std::optional<std::size_t>()> pickedPart;
};

// The overview as a font: the glyphs selected in it deleted, moved, copied, cut and pasted,
// a glyph inserted before them, and Page Up / Page Down from glyph to glyph. Each operation
// is planned by the core first; a refusal explains itself and changes nothing, else the
// change is one undo step and the selection follows the glyphs it placed.
class FontViewCommands : public QObject {
public:
    FontViewCommands(EditorState& state, const GlyphReader& reader, FontViewHooks hooks, QObject* parent);

    void DeleteSelected();
    void InsertBeforeSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void MoveParts(std::vector<std::size_t> parts, std::size_t beforePart);
    void CopySelected();
    void CutSelected();
    void Paste();
    // Picks up the glyph before (-1) or after (+1) the one picked up, gaps passed over.
    void StepGlyph(int step);

protected:
    // Page Up / Page Down in the widgets it watches (the grid).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::size_t> Selected() const;
    // The selection, or nothing after saying that there is none.
    std::optional<std::vector<std::size_t>> SelectedOrSay() const;
    // Makes the plan's change as one step; false when it was refused (and said why).
    // Applies the plan as one step named so. The glyphs it placed are selected after it, or the
    // part at goOnWith (the glyph that took a deleted one's place), the last when past the end.
    bool Apply(GlyphEditPlan plan, const QString& step, std::optional<std::size_t> goOnWith = std::nullopt);
    void SelectInOverview(const std::vector<std::size_t>& parts) const;
    // True when the names may go in: those that will not assemble are asked about once.
    bool MayUseNames(const std::vector<GlyphContent>& glyphs, std::optional<std::int64_t> offset);
    void Refuse(std::string_view notice) const;
    // The selected glyphs and the clipboard's data of them; nothing after saying why when
    // nothing is selected or the selection holds a gap.
    struct SelectedData {
        std::vector<std::size_t> parts;
        std::unique_ptr<QMimeData> data;
    };
    std::optional<SelectedData> SelectedClipboardData() const;

    EditorState& m_state;
    const GlyphReader& m_reader;
    FontViewHooks m_hooks;
};

// "1 znak", "3 znaky", "5 znakov".
QString GlyphCountText(std::size_t glyphs);

}  // namespace pemra
