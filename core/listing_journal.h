#pragma once

#include "line_batch.h"
#include "line_list.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pemra {

// Records the edits of one line list while it watches the list, keeping the lines an edit took
// away, so that the edits can be taken back and made again byte for byte. What it holds
// follows the size of the edits, not the size of the list: appending seven lines to a list of
// a million records two numbers.
class ListingJournal : private LineListObserver {
public:
    // Starts watching the list.
    explicit ListingJournal(LineList& list);
    ~ListingJournal() override;
    ListingJournal(const ListingJournal&) = delete;
    ListingJournal& operator=(const ListingJournal&) = delete;

    // Stops watching; the journal then only takes back and makes again what it recorded.
    void Stop();

    bool Empty() const { return m_edits.empty(); }
    // False when the list told of a change the journal could not record (a whole replacement
    // it was not told of beforehand); such a journal cannot be taken back.
    bool Complete() const { return m_complete; }

    // Take back the recorded edits, newest first, and make them again, oldest first. Each
    // expects the list as the other (or the recording) left it.
    void Undo();
    void Redo();

private:
    enum class Kind { Appended, Inserted, Removed, Replaced, Changed };
    struct Edit {
        Kind kind;
        std::size_t first = 0;
        std::size_t count = 0;
        // The lines the list does not hold in the edit's current direction: appended or inserted
        // lines while taken back, a removed line.
        std::vector<Text> lines;
        // The other side of a change, in one text however many lines it holds.
        LineBatch changed{};
        // The other side of a whole replacement: the list's buffer and line ends as they were,
        // which cost one copy however many lines they hold.
        std::optional<SplitText> contents = std::nullopt;
        // Whether the whole replacement was new lines or the same lines rewritten: taken back
        // and made again as it was.
        WholeChange whole = WholeChange::NewLines;
    };

    void LinesAppended(std::size_t first) override;
    void LinesInserted(std::size_t first, std::size_t count) override;
    void LineRemoving(std::size_t index) override;
    void LineRemoved(std::size_t index) override;
    void LinesReplacing() override;
    void LinesReplaced() override;
    void LinesRewriting() override;
    void LinesChanging(std::size_t first, std::size_t count) override;
    void LinesChanged(std::size_t first, std::size_t count) override;

    // Moves lines first .. first + count - 1 out of the list.
    std::vector<Text> TakeLines(std::size_t first, std::size_t count);
    void SwapContents(Edit& edit);
    void RecordContents(WholeChange whole);
    // Lines rewritten in place go back and forth with their other side.
    void SwapLines(Edit& edit);

    LineList& m_list;
    bool m_watching = true;
    bool m_complete = true;
    bool m_replacing = false;
    std::vector<Edit> m_edits;
};

}  // namespace pemra
