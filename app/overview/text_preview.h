#pragma once

#include "glyph_blocks.h"
#include "glyph_pictures.h"

#include <QImage>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace pemra {

// Each character of the text, as the display would show it: the latest glyph whose name stands
// for that character (the character itself as one byte of Windows-1250, or the name the
// import gives it: SPACE, c_caron, U20AC), or nothing for a character with no glyph.
std::vector<DisplayCharacter> GlyphsForText(const GlyphReader& reader, const QString& text);

class DisplayPanel;

// "Skúšobný text": whatever is typed is drawn as it will look on the dot-matrix display, with
// the glyphs of the code listing as they are at that moment. The picture can be copied.
class TextPreview : public QWidget, private GlyphReaderObserver {
    Q_OBJECT

public:
    static constexpr int kMaxCharacters = 256;

    TextPreview(GlyphReader& reader, QWidget* parent);
    ~TextPreview() override;

    // The picture as the panel shows it.
    QImage Picture();
    // Puts the picture on the clipboard.
    void CopyPicture();

private:
    void PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void PartsReset() override;
    void Invalidate();
    void Refresh();

    GlyphReader& m_reader;
    QLineEdit* m_text = nullptr;
    QSpinBox* m_pitch = nullptr;
    QPushButton* m_copy = nullptr;
    QScrollArea* m_scroll = nullptr;
    DisplayPanel* m_panel = nullptr;
    bool m_dirty = true;
    bool m_refreshQueued = false;
};

}  // namespace pemra
