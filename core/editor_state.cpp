#include "editor_state.h"

#include "listing_generator.h"
#include "whole_number.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pemra {

EditorState::EditorState(EditorHooks hooks) : m_hooks(std::move(hooks))
{
}

bool EditorState::HasUnsavedGlyphs() const
{
    // Emptied listings lose nothing, whatever was saved before.
    const bool empty = m_codeListing.Empty() && m_offsetListing.Empty();
    return ListingsRevision() != m_savedRevision && !empty;
}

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
    const std::size_t addedOffset = glyph.offsetLine.size() + 2;
    if (!GrowthFits(m_codeListing.Count(), codeBytes, glyph.codeLines.size(), addedCode) ||
        !GrowthFits(m_offsetListing.Count(), offsetBytes, 1, addedOffset)) {
        ShowNotice(notices::kListingLimit);
        return;
    }
    SetLastNameValue(Text(name));

    m_offsetListing.Append(std::move(glyph.offsetLine));
    m_offsetSize.Set(m_offsetListing, offsetBytes + addedOffset);
    m_codeListing.AppendAll(glyph.codeLines);
    m_codeSize.Set(m_codeListing, codeBytes + addedCode);
    SetOffsetValue(glyph.nextOffset);
    ShowCurrentOffset();
}

bool EditorState::GenerateGlyphs(std::span<const NamedGlyph> glyphs)
{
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
    if (glyphs.empty())
        return true;

    // All of them or none, within what loading accepts (as GenerateGlyph).
    std::vector<GeneratedGlyph> generated;
    generated.reserve(glyphs.size());
    std::int32_t offset = m_currentOffset;
    std::size_t addedCode = 0;
    std::size_t addedOffset = 0;
    for (const NamedGlyph& glyph : glyphs) {
        generated.push_back(GenerateListingLines(glyph.pattern, glyph.name, offset));
        offset = generated.back().nextOffset;
        addedCode += AppendedSize(generated.back().codeLines);
        addedOffset += generated.back().offsetLine.size() + 2;
    }
    const std::size_t codeBytes = m_codeSize.Of(m_codeListing);
    const std::size_t offsetBytes = m_offsetSize.Of(m_offsetListing);
    if (!GrowthFits(m_codeListing.Count(), codeBytes, glyphs.size() * GeneratedGlyph::kCodeLineCount, addedCode) ||
        !GrowthFits(m_offsetListing.Count(), offsetBytes, glyphs.size(), addedOffset)) {
        ShowNotice(notices::kListingLimit);
        return false;
    }

    for (GeneratedGlyph& lines : generated) {
        m_offsetListing.Append(std::move(lines.offsetLine));
        m_codeListing.AppendAll(lines.codeLines);
    }
    m_offsetSize.Set(m_offsetListing, offsetBytes + addedOffset);
    m_codeSize.Set(m_codeListing, codeBytes + addedCode);
    SetOffsetValue(generated.back().nextOffset);
    SetLastNameValue(glyphs.back().name);
    m_pattern = glyphs.back().pattern;
    RedrawPreviews();
    ShowCurrentOffset();
    return true;
}

void EditorState::DeleteLastGlyph()
{
    if (m_currentOffset <= 0)
        return;
    // One glyph block is counted from the end, whatever the lines say.
    std::size_t codeBytes = m_codeSize.Of(m_codeListing);
    for (int i = 0; i < GeneratedGlyph::kCodeLineCount && !m_codeListing.Empty(); ++i) {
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
    SetOffsetValue(AdvanceOffset(m_currentOffset, -kBytesPerGlyph));
    ShowCurrentOffset();
    SetLastNameValue({});
}

void EditorState::ApplyOffsetText(std::string_view text)
{
    const std::int32_t value = ParseWholeNumber(text);
    SetOffsetValue(value);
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
    for (const std::function<void(EditorValue)>& observer : m_valueObservers)
        observer(value);
}

void EditorState::ShowCurrentOffset()
{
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
