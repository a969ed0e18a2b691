#pragma once

#include <QString>

class QWidget;

namespace pemra {

// The title of the application: the caption of every notice and error box.
inline constexpr char kApplicationTitle[] = "Pemra Radi Editor";

// Sets the application title and the name of the desktop entry; the program and the GUI
// tests both start with it.
void InitialiseApplication();

// A modal box centred on the screen: the text, no icon, one "OK" button.
void ShowNotice(const QString& text);

// The error box: the text with a period added when its last character sorts after ".",
// an error icon and one "OK" button.
void ShowErrorBox(const QString& text);
QString ErrorBoxText(const QString& text);

// "O programe": the program's name and version, the Qt it runs on, and what it makes.
void ShowAboutBox(QWidget* parent);

// Asked when the window closes with glyphs that were never saved; true closes anyway.
bool AskCloseWithoutSaving();

}  // namespace pemra
