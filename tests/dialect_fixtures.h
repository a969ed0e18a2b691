#pragma once

#include "dialects/dialect.h"
#include "line_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pemra::test {

// Glyphs for the dialect tests: asymmetric drawings (so that a mirrored or shifted layout
// shows), a full and an empty cell, and names that no C compiler or assembler takes as they are.
inline GlyphTable SampleGlyphs()
{
    return {
        {"A", {0x7E, 0x11, 0x11, 0x11, 0x7E}, 0},
        {"F", {0xFF, 0x09, 0x09, 0x01, 0x01}, 5},
        {"SPACE", {0x00, 0x00, 0x00, 0x00, 0x00}, 10},
        {"c_caron", {0x38, 0x45, 0x46, 0x45, 0x28}, 15},
        {"U20AC", {0x14, 0x3E, 0x55, 0x41, 0x22}, 20},
        {"A-B", {0x80, 0x40, 0x20, 0x10, 0x08}, 25},
        {"*/ ?\?/", {0x01, 0x02, 0x04, 0x08, 0x10}, 30},
        {"\xE8", {0xAA, 0x55, 0xAA, 0x55, 0xAA}, 35},
        {"int", {0x1F, 0x00, 0x1F, 0x00, 0x1F}, 40},
        {"full", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 45},
    };
}

// An export source with empty listings of its own.
struct OwnedSource {
    LineList code;
    LineList offsets;
    ExportSource source;
    explicit OwnedSource(GlyphTable glyphs) : source{code, offsets, std::move(glyphs)} {}
};

inline Text Write(std::string_view dialect, const GlyphTable& glyphs, const ExportOptions& options = {})
{
    const Dialect* found = FindDialect(dialect);
    EXPECT_NE(found, nullptr) << dialect;
    if (found == nullptr)
        return {};
    OwnedSource owned(glyphs);
    return found->write(owned.source, options);
}

inline ReadResult Read(std::string_view dialect, std::string_view text, const ReadOptions& options = {})
{
    const Dialect* found = FindDialect(dialect);
    EXPECT_TRUE(found != nullptr && found->read) << dialect;
    if (found == nullptr || !found->read)
        return {};
    return found->read(text, options);
}

}  // namespace pemra::test
