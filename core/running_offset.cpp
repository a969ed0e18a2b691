#include "running_offset.h"

#include "listing_generator.h"
#include "whole_number.h"

namespace pemra {

Text OffsetNumberText(const LineList& offsetListing)
{
    if (offsetListing.Empty())
        return {};
    const std::string_view last = offsetListing.Get(offsetListing.Count() - 1);
    // The last ";", since a glyph name before it may hold one too.
    const std::size_t semicolon = last.rfind(';');
    return semicolon == std::string_view::npos ? Text() : Text(last.substr(semicolon + 1));
}

void RestoreRunningOffset(EditorState& state)
{
    const std::int32_t start = ParseWholeNumber(OffsetNumberText(state.OffsetListing()));
    state.SetCurrentOffset(AdvanceOffset(start, kBytesPerGlyph));
    state.ShowCurrentOffset();
}

}  // namespace pemra
