/*
 * Turns glyph bytes into pixels in two looks: PaintGlyph draws plain black squares with a painter,
 * and RenderDotMatrixText writes a row of round LEDs straight into an image. Both take one byte
 * per column, with bit 0 as the top dot. LedCovers decides which pixels of a dot's square belong
 * to its LED.
 */
#include "glyph_pictures.h"

#include <QPainter>

namespace pemra {

// A column byte of 0x05 has bits 0 and 2 set, so at scale 3 it blackens the squares starting 0 and
// 6 pixels below the top.
void PaintGlyph(QPainter& painter, QPoint topLeft, const GlyphBytes& bytes, int scale)
{
    painter.fillRect(QRect(topLeft, QSize(GlyphPattern::kColumns * scale, GlyphPattern::kRows * scale)), Qt::white);
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        for (int row = 0; row < GlyphPattern::kRows; ++row) {
            if ((bytes[static_cast<std::size_t>(column)] >> row) & 1u)
                painter.fillRect(topLeft.x() + column * scale, topLeft.y() + row * scale, scale, scale, Qt::black);
        }
    }
}

namespace display {

// Both sides are multiplied by 100, which clears the halves and the 0.4. At pitch 4 the corner
// pixel (0, 0) gives 25 * 18 = 450, above 256, and stays dark; (1, 0) gives 25 * 10 = 250 and is
// covered.
bool LedCovers(int x, int y, int pitch)
{
    // (x + 0.5 - pitch / 2)^2 + (y + 0.5 - pitch / 2)^2 <= (0.4 pitch)^2, in whole numbers.
    const int dx = 2 * x + 1 - pitch;
    const int dy = 2 * y + 1 - pitch;
    return 25 * (dx * dx + dy * dy) <= 16 * pitch * pitch;
}

}  // namespace display

QImage RenderDotMatrixText(const std::vector<DisplayCharacter>& characters, int pitch)
{
    constexpr int kColumns = GlyphPattern::kColumns;
    constexpr int kRows = GlyphPattern::kRows;
    const int count = static_cast<int>(characters.size());
    const int dotsWide = characters.empty() ? kColumns + 2 : (kColumns + 1) * count + 1;
    QImage image(dotsWide * pitch, (kRows + 2) * pitch, QImage::Format_RGB32);
    image.fill(display::kPanel);

    // The LED's shape is the same for each dot, so it is worked out once for the pitch.
    std::vector<bool> led(static_cast<std::size_t>(pitch * pitch));
    for (int y = 0; y < pitch; ++y) {
        for (int x = 0; x < pitch; ++x)
            led[static_cast<std::size_t>(y * pitch + x)] = display::LedCovers(x, y, pitch);
    }
    const QRgb lit = display::kLit.rgb();
    const QRgb unlit = display::kUnlit.rgb();
    const QRgb hatch = display::kHatch.rgb();

    for (int character = 0; character < count; ++character) {
        // One dot of margin, then six dots per character: at pitch 4 the second character starts
        // at pixel 28.
        const int left = (1 + character * (kColumns + 1)) * pitch;
        const int top = pitch;
        const DisplayCharacter& glyph = characters[static_cast<std::size_t>(character)];
        if (!glyph) {
            for (int y = 0; y < kRows * pitch; ++y) {
                // Format_RGB32 stores one 32-bit QRgb per pixel, which is what allows the line to
                // be written as an array of them.
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(top + y));
                for (int x = 0; x < kColumns * pitch; ++x) {
                    if ((x + y) % pitch == 0)
                        line[left + x] = hatch;
                }
            }
            continue;
        }
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                const QRgb colour = ((*glyph)[static_cast<std::size_t>(column)] >> row) & 1u ? lit : unlit;
                for (int y = 0; y < pitch; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(top + row * pitch + y));
                    for (int x = 0; x < pitch; ++x) {
                        // Pixels outside the LED keep the panel's colour from the fill above.
                        if (led[static_cast<std::size_t>(y * pitch + x)])
                            line[left + column * pitch + x] = colour;
                    }
                }
            }
        }
    }
    return image;
}

}  // namespace pemra
