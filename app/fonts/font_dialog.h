#pragma once

#include "bitmap_font.h"
#include "editor_state.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pemra {

// What the font dialog does to the editor, through the window.
struct FontDialogActions {
    // Puts one drawing into the grid (through its check boxes) and its name into the name field.
    std::function<void(const GlyphPattern& pattern, const Text& name)> putInGrid;
    // Generates the glyphs as one run; false when the editor refused it.
    std::function<bool(const std::vector<NamedGlyph>& glyphs)> generateAll;
    std::function<std::int32_t()> currentOffset;
    std::function<Text()> lastGlyphName;
};

// "Písmo…": takes characters from a bitmap font file into the editor, one into the grid or a
// whole run generated at once. Each chosen character is shown as its 5 x 8 picture before
// anything changes; what cannot be used is told in the dialog itself.
class FontDialog : public QDialog {
    Q_OBJECT

public:
    FontDialog(FontDialogActions actions, QWidget* parent);
    ~FontDialog() override;

    // The misc-fixed 5x8 font of Debian's xfonts-base, when it is installed; else empty.
    static QString DefaultFontFile();
    // At most this many characters are typed into the field: 51 glyphs fill a byte's table.
    static constexpr int kMaxCharacters = 1000;

    // Reads the font; a file that cannot be used is told in the dialog, and no font is chosen.
    void OpenFontFile(const QString& file);
    // Before each showing: the names follow the last glyph, the byte count the offset, and
    // the characters field gets the focus.
    void PrepareToShow();

    void PutInGridClick();
    void GenerateAllClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ChooseFontFile();
    void ApplyPreset(int index);
    void ShowCharacters();
    void ShowSummary();
    // A chosen character's picture as the previews show it, in the screen's device pixels.
    QIcon PreviewIcon(const FontGlyph& glyph) const;
    void ShowMessage(const QString& text);
    // The chosen characters that the font cannot give, as the user would type them.
    QString UnusableCharacters(FontGlyph::Fit fit) const;

    FontDialogActions m_actions;
    std::optional<BitmapFont> m_font;
    QString m_fontFile;
    std::u32string m_chosen;
    std::vector<FontGlyph> m_glyphs;
    std::vector<Text> m_names;

    QLineEdit* m_fileEdit = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QLabel* m_fontInfo = nullptr;
    QLineEdit* m_characters = nullptr;
    QComboBox* m_presets = nullptr;
    QListWidget* m_previews = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_putInGrid = nullptr;
    QPushButton* m_generateAll = nullptr;
    QPushButton* m_close = nullptr;
};

// The text the dialog shows for a font file it cannot use.
QString FontProblemText(FontProblem problem);

}  // namespace pemra
