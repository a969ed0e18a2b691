#pragma once

#include "glyph_pattern.h"
#include "listing_journal.h"
#include "text.h"

#include <QString>
#include <QUndoCommand>

#include <cstdint>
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

    // replaying is set while the step takes its change back or makes it again.
    EditStep(const QString& text, StepTarget& target, Listings listings, EditorSnapshot before,
             EditorSnapshot after, bool& replaying);

    void undo() override;
    void redo() override;

private:
    StepTarget& m_target;
    Listings m_listings;
    EditorSnapshot m_before;
    EditorSnapshot m_after;
    bool& m_replaying;
    bool m_pushed = false;
};

}  // namespace pemra
