#pragma once

#include <QString>

#include <cstdint>

class QMessageBox;
class QWidget;

namespace pemra {

// The title of the application: the caption of every notice and error box.
inline constexpr char kApplicationTitle[] = "Pemra Radi Editor";

// Sets the application title and the name of the desktop entry, and makes Qt's own texts
// (dialog buttons, context menus) Slovak; the program and the GUI tests both start with it.
// Qt's pool of threads keeps to one.
void InitialiseApplication();

// A button's text with a mnemonic that both a Slovak and an English keyboard can type: a
// letter of a to z that no other button of its box has (taken, compared without case). A
// mnemonic on a letter with a diacritic (Alt+Á types nothing on either keyboard), on a digit
// (shifted on the Slovak one) or on a taken letter moves to the first free letter of a to z
// in the text; the letter is added to taken.
QString TypeableMnemonic(const QString& text, QString& taken);

// Gives every button of the box a typeable mnemonic, and tells a screen reader the box's text
// (its description: the text and the informative text). Done by InitialiseApplication's
// filter to every message box as it is shown, whoever made it.
void MakeBoxAccessible(QMessageBox& box);

// The application title, the caption of every box.
QString ApplicationTitle();

// Makes a box at least wide enough for a window manager to show its whole caption.
void FitCaption(QMessageBox& box);

// A modal box centred on the screen: the text, no icon, one "OK" button.
void ShowNotice(const QString& text);

// The error box: the text with a period added when its last character sorts after ".",
// an error icon and one "OK" button.
void ShowErrorBox(const QString& text);
QString ErrorBoxText(const QString& text);

// "O programe": the program's name and version, the Qt it runs on, and what it makes.
void ShowAboutBox(QWidget* parent);

// What the user wants done with glyphs that were never saved, before they would be lost.
enum class UnsavedGlyphsAnswer { SaveFirst, Discard, Cancel };
// What would lose them: closing the editor, or loading another pair over them.
enum class UnsavedGlyphsOccasion { Close, Load };
// savesInPlace: the pair is on disk, so "Uložiť" writes it there; else "Uložiť…" asks for a file.
UnsavedGlyphsAnswer AskAboutUnsavedGlyphs(UnsavedGlyphsOccasion occasion, bool savesInPlace);

// "Generuj" with the name of the glyph picked up for editing: put the drawing into that glyph
// ("Nahradiť", the default, as "Nahraď znak" does), append a new glyph of the same name
// ("Pridať nový"), or do nothing ("Zrušiť", also Escape). Without mayAdd (the picked glyph is
// the last one, which "Generuj" refuses to repeat) there is no "Pridať nový".
enum class PickedNameAnswer { Replace, AddNew, Cancel };
struct PickedNameQuestion {
    QString name;  // as shown, quoted
    std::int64_t offset = 0;
    bool mayAdd = true;
};
PickedNameAnswer AskAboutPickedName(const PickedNameQuestion& question);

}  // namespace pemra
