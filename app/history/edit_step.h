#pragma once

#include "glyph_pattern.h"
#include "listing_journal.h"
#include "text.h"

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <memory>

namespace pemra {

// What a step brings back besides the listings.
struct EditorSnapshot {
    GlyphPattern pattern;
    std::int32_t offset = 0;
    Text lastGlyphName;
    QString name;  // the name field

    bool operator==(const EditorSnapshot&) const = default;
};

// What a step does once it is taken back or made again, besides bringing back the listings and
// the editor: the overview selecting the glyphs a font operation had selected or placed.
struct StepFollowUp {
    std::function<void()> undone;
    std::function<void()> redone;
};

// The editor a step is taken back and made again in.
class StepTarget {
public:
    virtual ~StepTarget() = default;
    virtual EditorSnapshot TakeSnapshot() const = 0;
    // Brings back each part of `to` that differs from `from`, the state the step left.
    virtual void RestoreSnapshot(const EditorSnapshot& to, const EditorSnapshot& from) = 0;
};

// One recorded change: the edits of both listings and the editor before and after it.
// Pushing it changes nothing, as the change has already been made.
class EditStep : public QUndoCommand {
public:
    struct Listings {
        std::unique_ptr<ListingJournal> code;
        std::unique_ptr<ListingJournal> offsets;
    };

    // The kinds of step that merge with the one before of the same kind (QUndoCommand::id).
    static constexpr int kNoMerge = -1;
    static constexpr int kTyping = 1;  // typing in the name field

    // replaying is set while the step takes its change back or makes it again.
    EditStep(const QString& text, StepTarget& target, Listings listings, EditorSnapshot before,
             EditorSnapshot after, bool& replaying, int mergeKind = kNoMerge);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeKind; }
    bool ChangesListings() const { return !m_listings.code->Empty() || !m_listings.offsets->Empty(); }
    // Takes the next step of its kind into this one when neither changed the listings: this
    // one then leads from its own start to the next one's end, under the next one's text.
    bool mergeWith(const QUndoCommand* other) override;
    void SetFollowUp(StepFollowUp followUp) { m_followUp = std::move(followUp); }

private:
    StepTarget& m_target;
    Listings m_listings;
    EditorSnapshot m_before;
    EditorSnapshot m_after;
    bool& m_replaying;
    bool m_pushed = false;
    int m_mergeKind = kNoMerge;
    StepFollowUp m_followUp;
};

}  // namespace pemra
