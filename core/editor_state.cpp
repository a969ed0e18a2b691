#include "editor_state.h"

#include "listing_generator.h"
#include "whole_number.h"

#include <utility>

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
    m_currentOffset = 0;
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
    m_lastGlyphName = Text(name);

    GeneratedGlyph glyph = GenerateListingLines(m_pattern, name, m_currentOffset);
    m_offsetListing.Append(std::move(glyph.offsetLine));
    m_codeListing.AppendAll(glyph.codeLines);
    m_currentOffset = glyph.nextOffset;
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

    for (const NamedGlyph& glyph : glyphs) {
        GeneratedGlyph lines = GenerateListingLines(glyph.pattern, glyph.name, m_currentOffset);
        m_offsetListing.Append(std::move(lines.offsetLine));
        m_codeListing.AppendAll(lines.codeLines);
        m_currentOffset = lines.nextOffset;
    }
    m_lastGlyphName = glyphs.back().name;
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
    for (int i = 0; i < GeneratedGlyph::kCodeLineCount && !m_codeListing.Empty(); ++i)
        m_codeListing.RemoveAt(m_codeListing.Count() - 1);
    if (!m_offsetListing.Empty())
        m_offsetListing.RemoveAt(m_offsetListing.Count() - 1);
    m_currentOffset = AdvanceOffset(m_currentOffset, -kBytesPerGlyph);
    ShowCurrentOffset();
    m_lastGlyphName.clear();
}

void EditorState::ApplyOffsetText(std::string_view text)
{
    const std::int32_t value = ParseWholeNumber(text);
    m_currentOffset = value;
    if (value >= kOffsetLimit)
        ShowNotice(notices::kOffsetLimit);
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
