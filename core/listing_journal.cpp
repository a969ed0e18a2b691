/*
 * Turns the change notices of a watched list into a sequence of edits and plays it backwards or
 * forwards on that same list. Playback leaves each edit holding what the opposite direction needs,
 * so Undo comes first and the two then alternate. Both end the watching before they start, since
 * the journal would otherwise record its own changes while walking them.
 */
#include "listing_journal.h"

#include <utility>

namespace pemra {

ListingJournal::ListingJournal(LineList& list) : m_list(list)
{
    m_list.AddObserver(this);
}

// The list must still exist here if watching was not stopped before.
ListingJournal::~ListingJournal()
{
    Stop();
}

void ListingJournal::Stop()
{
    if (m_watching) {
        m_list.RemoveObserver(this);
        m_watching = false;
    }
}

void ListingJournal::LinesAppended(std::size_t first)
{
    // The lines are already in the list, so the count runs from first to the end: 700 lines grown
    // to 707 give first 700, count 7.
    m_edits.push_back({Kind::Appended, first, m_list.Count() - first, {}});
}

void ListingJournal::LinesInserted(std::size_t first, std::size_t count)
{
    m_edits.push_back({Kind::Inserted, first, count, {}});
}

void ListingJournal::LineRemoving(std::size_t index)
{
    // Copied while the index still names this line; in LineRemoved it would be too late.
    m_edits.push_back({Kind::Removed, index, 1, {Text(m_list.Get(index))}});
}

void ListingJournal::LineRemoved(std::size_t)
{
}

void ListingJournal::RecordContents(WholeChange whole)
{
    Edit edit{Kind::Replaced, 0, 0, {}};
    edit.contents = m_list.Contents();
    edit.whole = whole;
    m_edits.push_back(std::move(edit));
    // Tells LinesReplaced that the old contents are already kept.
    m_replacing = true;
}

void ListingJournal::LinesReplacing()
{
    RecordContents(WholeChange::NewLines);
}

void ListingJournal::LinesRewriting()
{
    RecordContents(WholeChange::Rewrite);
}

void ListingJournal::LinesReplaced()
{
    // A replacement announced beforehand is recorded; any other (a change the list reports
    // only as a whole) left nothing to take back.
    if (!m_replacing)
        m_complete = false;
    m_replacing = false;
}

namespace {

LineBatch LinesOf(const LineList& list, std::size_t first, std::size_t count)
{
    LineBatch lines;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i)
        bytes += list.Get(first + i).size();
    lines.reserve(count, bytes);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(list.Get(first + i));
    return lines;
}

}  // namespace

void ListingJournal::LinesChanging(std::size_t first, std::size_t count)
{
    Edit edit{Kind::Changed, first, count, {}};
    edit.changed = LinesOf(m_list, first, count);
    m_edits.push_back(std::move(edit));
}

void ListingJournal::LinesChanged(std::size_t, std::size_t)
{
}

void ListingJournal::SwapLines(Edit& edit)
{
    LineBatch current = LinesOf(m_list, edit.first, edit.count);
    // The current lines are copied first because this overwrites them. A swap is its own inverse,
    // so Undo and Redo share it.
    m_list.ReplaceLines(edit.first, edit.changed, 0, edit.count);
    edit.changed = std::move(current);
}

std::vector<Text> ListingJournal::TakeLines(std::size_t first, std::size_t count)
{
    std::vector<Text> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.emplace_back(m_list.Get(first + i));
    // From the back, so that lines at the end go as single removals the views follow cheaply.
    for (std::size_t i = count; i > 0; --i)
        m_list.RemoveAt(first + i - 1);
    return lines;
}

void ListingJournal::SwapContents(Edit& edit)
{
    m_list.Exchange(*edit.contents, edit.whole);
}

void ListingJournal::Undo()
{
    Stop();
    for (auto edit = m_edits.rbegin(); edit != m_edits.rend(); ++edit) {
        switch (edit->kind) {
        case Kind::Appended:
        case Kind::Inserted:
            edit->lines = TakeLines(edit->first, edit->count);
            break;
        case Kind::Removed:
            // Passed without a move: the edit keeps the line for a later Undo.
            m_list.Insert(edit->first, edit->lines.front());
            break;
        case Kind::Replaced:
            SwapContents(*edit);
            break;
        case Kind::Changed:
            SwapLines(*edit);
            break;
        }
    }
}

void ListingJournal::Redo()
{
    Stop();
    for (Edit& edit : m_edits) {
        switch (edit.kind) {
        case Kind::Appended:
            m_list.AppendAll(std::move(edit.lines));
            edit.lines.clear();
            break;
        case Kind::Inserted:
            // Ascending order keeps the sequence: with first 5, the second line goes in at 6,
            // right behind the first.
            for (std::size_t i = 0; i < edit.lines.size(); ++i)
                m_list.Insert(edit.first + i, std::move(edit.lines[i]));
            edit.lines.clear();
            break;
        case Kind::Removed:
            m_list.RemoveAt(edit.first);
            break;
        case Kind::Replaced:
            SwapContents(edit);
            break;
        case Kind::Changed:
            SwapLines(edit);
            break;
        }
    }
}

}  // namespace pemra
