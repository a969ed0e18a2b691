#pragma once

#include "glyph_pattern.h"
#include "line_list.h"
#include "listing_limits.h"
#include "text.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pemra {

// The notices the editor gives, in Windows-1250 bytes.
namespace notices {
inline constexpr std::string_view kEmptyName = "Vypl\xF2" " n\xE1" "zov znaku!!!";
inline constexpr std::string_view kRepeatedName =
    "Tak\xFD" " n\xE1" "zov znaku u\x9E" " existuje, zme\xF2" " n\xE1" "zov!!!";
inline constexpr std::string_view kOffsetLimit =
    "Offset dosiahol horn\xFA" " hranicu bajtu = 255!!! Ulo\x9E" " do suboru a za\xE8" "ni od 0 offsetu!!!";
// The listing limits (listing_limits.h) in words.
inline constexpr std::string_view kListingLimit =
    "\xCF" "al\x9A\xED znak sa u\x9E nezmest\xED: v\xFDpis by prer\xE1stol 1000000 riadkov alebo 32 MiB, "
    "viac editor zo s\xFA" "boru nena\xE8\xEDta. Ulo\x9E ho do s\xFA" "boru a za\xE8ni nov\xFD!!!";
static_assert(kMaxListingLines == 1'000'000 && kMaxListingFileSize == 32u * 1024u * 1024u,
              "kListingLimit names the limits");
}  // namespace notices

// From this offset on the table no longer fits a byte: 260 follows a glyph that starts at 255.
inline constexpr std::int32_t kOffsetLimit = 260;

// What the editor asks of the side that drives it. showOffset must behave like the offset
// field: when the text it writes differs from the text shown, ApplyOffsetText runs before it
// returns; writing the same text runs nothing.
struct EditorHooks {
    std::function<void()> redrawPreviews;
    std::function<void(std::int32_t offset)> showOffset;
    std::function<void(const Text& text)> showNotice;
};

// The values of the state whose changes observers are told of; the drawing has its redraw hook
// and the listings their own observers.
enum class EditorValue { CurrentOffset, LastGlyphName, NameText };

// One glyph of a run generated at once: its name and its drawing.
struct NamedGlyph {
    Text name;
    GlyphPattern pattern;
};

// The glyph being edited, the running table offset, the name of the last glyph generated and
// the two listings, with the rules of the actions that change them.
class EditorState {
public:
    explicit EditorState(EditorHooks hooks = {});

    void SetHooks(EditorHooks hooks) { m_hooks = std::move(hooks); }

    void ResetEditor();
    void SetCell(int index, bool on);
    // Sets every cell at once and redraws once.
    void SetPattern(const GlyphPattern& pattern);
    void GenerateGlyph(std::string_view name);
    // Generates the glyphs in order, each exactly as GenerateGlyph would after its drawing
    // was set cell by cell: the same lines, offsets and last name. The running offset is
    // shown once, at the end, so the limit warning comes at most once for the whole run, and
    // the previews are redrawn once, with the last drawing left in the pattern. A run that
    // GenerateGlyph would refuse at any glyph (an empty name, the name of the glyph just
    // before, or growing past the listing limits) is refused whole with that notice and changes
    // nothing; false then.
    bool GenerateGlyphs(std::span<const NamedGlyph> glyphs);
    void DeleteLastGlyph();
    // Throws ConversionError for a text that is not a whole number, changing nothing.
    void ApplyOffsetText(std::string_view text);

    const GlyphPattern& Pattern() const { return m_pattern; }
    std::int32_t CurrentOffset() const { return m_currentOffset; }
    void SetCurrentOffset(std::int32_t offset);
    void ShowCurrentOffset();
    const Text& LastGlyphName() const { return m_lastGlyphName; }
    void SetLastGlyphName(Text name);

    // The name field's text as typed, in UTF-16 as the field holds it: it may hold characters
    // Windows-1250 lacks, which Generuj refuses. Part of every step and of the recovery copy.
    const std::u16string& NameText() const { return m_nameText; }
    void SetNameText(std::u16string text);

    // Told after a value changed, in the order added; setting a value to what it is tells
    // nothing. Observers live as long as the state (they are parts of its window).
    void AddValueObserver(std::function<void(EditorValue)> observer) { m_valueObservers.push_back(std::move(observer)); }

    // Both listings advance it with every change.
    std::uint64_t ListingsRevision() const { return m_codeListing.Revision() + m_offsetListing.Revision(); }
    // The listings now match the files last saved or loaded.
    void MarkListingsSaved() { m_savedRevision = ListingsRevision(); }
    // True while the listings hold glyphs that differ from what was last saved or loaded.
    bool HasUnsavedGlyphs() const;

    LineList& CodeListing() { return m_codeListing; }
    LineList& OffsetListing() { return m_offsetListing; }
    const LineList& CodeListing() const { return m_codeListing; }
    const LineList& OffsetListing() const { return m_offsetListing; }

private:
    void RedrawPreviews();
    void ShowNotice(std::string_view text);
    void Changed(EditorValue value);
    void SetOffsetValue(std::int32_t offset);
    void SetLastNameValue(Text name);

    EditorHooks m_hooks;
    GlyphPattern m_pattern;
    std::int32_t m_currentOffset = 0;
    Text m_lastGlyphName;
    std::u16string m_nameText;
    std::vector<std::function<void(EditorValue)>> m_valueObservers;
    LineList m_codeListing;
    LineList m_offsetListing;
    std::uint64_t m_savedRevision = 0;
    ListingSize m_codeSize{m_codeListing};
    ListingSize m_offsetSize{m_offsetListing};
};

}  // namespace pemra
