#pragma once
// What the picture programs share: the window at the screen's corner, shown, with the small
// font of font_letters.h generated into it glyph by glyph; and a part of the screen saved.

#include "Upemraznak.h"
#include "font_letters.h"

#include <QScreen>
#include <QTest>

#include <cstdio>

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

// True when the program was given the one argument it takes, the picture's file; else it says
// how it is called.
inline bool PictureFileGiven(int argc, char* argv[])
{
    if (argc == 2)
        return true;
    std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
    return false;
}

// The area of the screen, as it shows it now, saved as a picture; false (told) when it cannot
// be written.
inline bool SaveScreenArea(QScreen& screen, const QRect& area, const char* file)
{
    const QPixmap picture = screen.grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (!picture.save(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "cannot write %s\n", file);
        return false;
    }
    return true;
}

}  // namespace pemra::test
