#pragma once

#include "editor_state.h"
#include "whole_number.h"

#include <string>
#include <vector>

namespace pemra::test {

using Texts = std::vector<std::string>;

// Drives the editor as the window does: the offset field's text runs ApplyOffsetText only
// when it really changes, and a conversion error lands in a list instead of an error box.
struct EditorHarness {
    EditorHarness()
    {
        state.SetHooks({
            [this] { ++redraws; },
            [this](std::int32_t offset) { WriteOffsetField(std::to_string(offset)); },
            [this](const Text& text) { notices.push_back(text); },
        });
        state.ResetEditor();
        redraws = 0;
    }

    void WriteOffsetField(const std::string& text)
    {
        if (text == offsetField)
            return;
        offsetField = text;
        try {
            state.ApplyOffsetText(offsetField);
        } catch (const ConversionError& error) {
            errors.push_back(error.what());
        }
    }

    void Generate(const GlyphPattern& pattern, const std::string& name)
    {
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            state.SetCell(cell, pattern.Cell(cell));
        state.GenerateGlyph(name);
    }

    Texts Lines(const LineList& list) const
    {
        Texts lines;
        for (std::size_t i = 0; i < list.Count(); ++i)
            lines.emplace_back(list.Get(i));
        return lines;
    }

    EditorState state;
    std::string offsetField = "0";
    int redraws = 0;
    Texts notices;
    Texts errors;
};

}  // namespace pemra::test
