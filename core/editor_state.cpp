/*
 * Carries out the editor's actions on the drawing, the running offset, the last glyph's name and
 * the two listings, and keeps these in step. An action that adds glyphs checks names and listing
 * limits first and changes state only afterwards, so a refusal leaves everything as it was. Offset
 * and name changes go through small setters that tell the observers, while redrawing, showing the
 * offset and notices go out through the hooks. Showing the offset can lead back into
 * ApplyOffsetText, so the new offset has to be stored before it is shown.
 */
#include "editor_state.h"

#include "line_batch.h"
#include "listing_generator.h"
#include "whole_number.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pemra {

namespace {

// The most bytes a glyph's lines take besides its name (once in each listing), breaks
// included: every decimal at its longest ("-2147483648"), the hexadecimal at eight digits.
constexpr std::size_t kMostGlyphCodeBytes = 7 * 2 + (7 + 12 + 11) + 5 * (32 + 11) + 1;
// The same kind of bound for a glyph's single offset line: 42 bytes with its break, name not
// counted. GenerateGlyphs uses both bounds only to reserve room.
constexpr std::size_t kMostGlyphOffsetBytes = 2 + (7 + 11 + 8 + 3 + 11);

// The lines of a batch one after the other, for LineList::AppendAll.
class BatchLines {
public:
    // Holds a reference only, so the batch must outlive this object and its iterators.
    explicit BatchLines(const LineBatch& batch) : m_batch(batch) {}

    class Iterator {
    public:
        Iterator(const LineBatch& batch, std::size_t index) : m_batch(&batch), m_index(index) { Load(); }
        // The view lives inside the iterator and is replaced by the next ++.
        const std::string_view& operator*() const { return m_line; }
        Iterator& operator++()
        {
            ++m_index;
            Load();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        void Load()
        {
            // The end iterator's index lies one past the last line, so it must not be read from
            // the batch.
            if (m_index < m_batch->size())
                m_line = (*m_batch)[m_index];
        }
        const LineBatch* m_batch;
        std::size_t m_index;
        std::string_view m_line;
    };

    Iterator begin() const { return Iterator(m_batch, 0); }
    Iterator end() const { return Iterator(m_batch, m_batch.size()); }

private:
    const LineBatch& m_batch;
};

}  // namespace

EditorState::EditorState(EditorHooks hooks) : m_hooks(std::move(hooks))
{
}

// Compares revisions, not text: a change that is later undone by hand still counts as unsaved.
bool EditorState::HasUnsavedGlyphs() const
{
    // Emptied listings lose nothing, whatever was saved before.
    const bool empty = m_codeListing.Empty() && m_offsetListing.Empty();
    return ListingsRevision() != m_savedRevision && !empty;
}

// The last glyph's name is kept. The offset goes to 0 for the observers, but showOffset is not run
// here.
void EditorState::ResetEditor()
{
    m_codeListing.Clear();
    m_offsetListing.Clear();
    m_pattern.Clear();
    RedrawPreviews();
    SetOffsetValue(0);
}

void EditorState::SetCell(int index, bool on)
{
    m_pattern.SetCell(index, on);
    RedrawPreviews();
}

void EditorState::SetPattern(const GlyphPattern& pattern)
{
    m_pattern = pattern;
    RedrawPreviews();
}

// Adds the current drawing to both listings under the given name. Only the glyph generated just
// before is compared, so an earlier name may come again.
void EditorState::GenerateGlyph(std::string_view name)
{
    if (name.empty()) {
        ShowNotice(notices::kEmptyName);
        return;
    }
    if (name == m_lastGlyphName) {
        ShowNotice(notices::kRepeatedName);
        return;
    }

    GeneratedGlyph glyph = GenerateListingLines(m_pattern, name, m_currentOffset);
    // Growing past what loading accepts would save a pair that does not load back.
    const std::size_t codeBytes = m_codeSize.Of(m_codeListing);
    const std::size_t offsetBytes = m_offsetSize.Of(m_offsetListing);
    const std::size_t addedCode = AppendedSize(glyph.codeLines);
    // The 2 is the line break. The size is taken here because the line is moved away further down.
    const std::size_t addedOffset = glyph.offsetLine.size() + 2;
    if (!GrowthFits(m_codeListing.Count(), codeBytes, glyph.codeLines.size(), addedCode) ||
        !GrowthFits(m_offsetListing.Count(), offsetBytes, 1, addedOffset)) {
        ShowNotice(notices::kListingLimit);
        return;
    }
    SetLastNameValue(Text(name));

    // The byte counts are carried forward as old size plus added size, which is why both were read
    // before anything was appended.
    m_offsetListing.Append(std::move(glyph.offsetLine));
    m_offsetSize.Set(m_offsetListing, offsetBytes + addedOffset);
    m_codeListing.AppendAll(glyph.codeLines);
    m_codeSize.Set(m_codeListing, codeBytes + addedCode);
    SetOffsetValue(glyph.nextOffset);
    // If this changes the offset field's text, ApplyOffsetText runs and gives the limit warning: a
    // glyph starting at 255 leaves 260, which is the limit.
    ShowCurrentOffset();
}

bool EditorState::GenerateGlyphs(std::span<const NamedGlyph> glyphs)
{
    // The run's first name is checked against the last one generated, and each later name against
    // its neighbour: after "A", the run "B", "A" passes, but "B", "B" is refused.
    std::string_view previous = m_lastGlyphName;
    for (const NamedGlyph& glyph : glyphs) {
        if (glyph.name.empty()) {
            ShowNotice(notices::kEmptyName);
            return false;
        }
        if (glyph.name == previous) {
            ShowNotice(notices::kRepeatedName);
            return false;
        }
        previous = glyph.name;
    }
    // An empty run succeeds without touching anything; glyphs.back() below relies on there being
    // at least one glyph.
    if (glyphs.empty())
        return true;

    // All of them or none, within what loading accepts (as GenerateGlyph). The lines are
    // written into two batches first, each line's bytes straight into their place, and the
    // listings take them from there.
    std::size_t nameBytes = 0;
    for (const NamedGlyph& glyph : glyphs)
        nameBytes += glyph.name.size();
    LineBatch codeLines;
    LineBatch offsetLines;
    codeLines.reserve(glyphs.size() * GeneratedGlyph::kCodeLineCount, nameBytes + glyphs.size() * kMostGlyphCodeBytes);
    offsetLines.reserve(glyphs.size(), nameBytes + glyphs.size() * kMostGlyphOffsetBytes);
    // The offset runs on in a local copy, so a run refused at the limit check leaves the member
    // untouched.
    std::int32_t offset = m_currentOffset;
    for (const NamedGlyph& glyph : glyphs)
        offset = AddListingLines(glyph.pattern, glyph.name, offset, codeLines, offsetLines);
    // Each line and its break: what AppendedSize counts.
    const std::size_t addedCode = codeLines.TextForm().size();
    const std::size_t addedOffset = offsetLines.TextForm().size();
    const std::size_t codeBytes = m_codeSize.Of(m_codeListing);
    const std::size_t offsetBytes = m_offsetSize.Of(m_offsetListing);
    if (!GrowthFits(m_codeListing.Count(), codeBytes, codeLines.size(), addedCode) ||
        !GrowthFits(m_offsetListing.Count(), offsetBytes, offsetLines.size(), addedOffset)) {
        ShowNotice(notices::kListingLimit);
        return false;
    }

    m_offsetListing.AppendAll(BatchLines(offsetLines));
    m_codeListing.AppendAll(BatchLines(codeLines));
    m_offsetSize.Set(m_offsetListing, offsetBytes + addedOffset);
    m_codeSize.Set(m_codeListing, codeBytes + addedCode);
    SetOffsetValue(offset);
    SetLastNameValue(glyphs.back().name);
    m_pattern = glyphs.back().pattern;
    RedrawPreviews();
    ShowCurrentOffset();
    return true;
}

// Does nothing at offset 0 or below, even if the listings hold lines. Otherwise it takes off one
// glyph's code lines, or as many as are left, and one offset line.
void EditorState::DeleteLastGlyph()
{
    if (m_currentOffset <= 0)
        return;
    // One glyph block is counted from the end, whatever the lines say.
    std::size_t codeBytes = m_codeSize.Of(m_codeListing);
    for (int i = 0; i < GeneratedGlyph::kCodeLineCount && !m_codeListing.Empty(); ++i) {
        // The line must be measured before it is removed. The min keeps the unsigned count from
        // wrapping below zero.
        codeBytes -= std::min(codeBytes, m_codeListing.Get(m_codeListing.Count() - 1).size() + 2);
        m_codeListing.RemoveAt(m_codeListing.Count() - 1);
    }
    m_codeSize.Set(m_codeListing, m_codeListing.Empty() ? 0 : codeBytes);
    if (!m_offsetListing.Empty()) {
        std::size_t offsetBytes = m_offsetSize.Of(m_offsetListing);
        offsetBytes -= std::min(offsetBytes, m_offsetListing.Get(m_offsetListing.Count() - 1).size() + 2);
        m_offsetListing.RemoveAt(m_offsetListing.Count() - 1);
        m_offsetSize.Set(m_offsetListing, m_offsetListing.Empty() ? 0 : offsetBytes);
    }
    // One glyph back, for example from 260 to 255.
    SetOffsetValue(AdvanceOffset(m_currentOffset, -kBytesPerGlyph));
    ShowCurrentOffset();
    // With no last name, the deleted glyph's name can be used again at once.
    SetLastNameValue({});
}

void EditorState::ApplyOffsetText(std::string_view text)
{
    // Parsing comes first, so a text that makes it throw changes nothing.
    const std::int32_t value = ParseWholeNumber(text);
    SetOffsetValue(value);
    // The offset is already taken over at this point; the notice warns but does not refuse.
    if (value >= kOffsetLimit)
        ShowNotice(notices::kOffsetLimit);
}

void EditorState::SetCurrentOffset(std::int32_t offset)
{
    SetOffsetValue(offset);
}

void EditorState::SetLastGlyphName(Text name)
{
    SetLastNameValue(std::move(name));
}

void EditorState::SetNameText(std::u16string text)
{
    if (text == m_nameText)
        return;
    m_nameText = std::move(text);
    Changed(EditorValue::NameText);
}

// The value is stored before the observers are told, so they read the new one. The early return
// also ends the round trip when showOffset hands the same value back.
void EditorState::SetOffsetValue(std::int32_t offset)
{
    if (offset == m_currentOffset)
        return;
    m_currentOffset = offset;
    Changed(EditorValue::CurrentOffset);
}

void EditorState::SetLastNameValue(Text name)
{
    if (name == m_lastGlyphName)
        return;
    m_lastGlyphName = std::move(name);
    Changed(EditorValue::LastGlyphName);
}

void EditorState::Changed(EditorValue value)
{
    // An observer must not add another one while it is being told, since growing the vector would
    // invalidate this loop.
    for (const std::function<void(EditorValue)>& observer : m_valueObservers)
        observer(value);
}

void EditorState::ShowCurrentOffset()
{
    // Hooks may be left unset; calling an empty std::function would throw.
    if (m_hooks.showOffset)
        m_hooks.showOffset(m_currentOffset);
}

void EditorState::RedrawPreviews()
{
    if (m_hooks.redrawPreviews)
        m_hooks.redrawPreviews();
}

void EditorState::ShowNotice(std::string_view text)
{
    if (m_hooks.showNotice)
        m_hooks.showNotice(Text(text));
}

}  // namespace pemra
