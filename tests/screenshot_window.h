#pragma once
// The start the picture programs share: the window at the screen's corner, shown, with the
// small font of font_letters.h generated into it glyph by glyph.

#include "Upemraznak.h"
#include "font_letters.h"

#include <QTest>

namespace pemra::test {

// False when the window never showed.
inline bool ShowWindowWithFont(TFormZnak& window)
{
    window.move(16, 16);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    EditorState& state = window.State();
    for (const auto& [name, rows] : FontLetters()) {
        const GlyphPattern pattern = LetterPattern(rows);
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            state.SetCell(cell, pattern.Cell(cell));
        state.GenerateGlyph(name);
    }
    return true;
}

}  // namespace pemra::test
