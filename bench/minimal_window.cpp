// The least a Qt Widgets program does to show a window of the editor's size: the floor the
// editor's start-up is measured against. With the argument "text" the window also shows one
// label, so that the font system is loaded as in any window with text; a second argument WxH
// gives the window's size (the editor's whole window), which is otherwise that of the designed
// area. With a number N it then puts the text of N glyphs into two plain views, the floor of the
// editor's memory.
#include "shown_probe.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    const char* option = argc > 1 ? argv[1] : "";
    int width = 745;
    int height = 328;
    if (argc > 2)
        std::sscanf(argv[2], "%dx%d", &width, &height);
    window.setFixedSize(width, height);
    if (std::strcmp(option, "text") == 0)
        new QLabel("Offset:", &window);
    const int glyphs = std::atoi(option);
    QPlainTextEdit* code = nullptr;
    QPlainTextEdit* offsets = nullptr;
    if (glyphs > 0) {
        code = new QPlainTextEdit(&window);
        offsets = new QPlainTextEdit(&window);
        code->setGeometry(232, 8, 249, 313);
        offsets->setGeometry(488, 7, 257, 313);
    }
    pemra::bench::ShownProbe probe(&window, glyphs <= 0 ? std::function<void()>() : [&] {
        QString codeText;
        QString offsetText;
        for (int glyph = 0; glyph < glyphs; ++glyph) {
            const int start = 5 * glyph;
            offsetText += QString("OFFSET_G%1   EQU   0x%2  ;%3\n").arg(glyph).arg(start, 2, 16, QChar('0')).arg(start);
            codeText += QString(" ;znak G%1   offset = %2\n").arg(glyph).arg(start);
            for (int column = 0; column < 5; ++column)
                codeText += QString("        RETLW 0x49  ;%1  0100 1001\n").arg(start + column);
            codeText += " \n";
        }
        code->setPlainText(codeText);
        offsets->setPlainText(offsetText);
        QApplication::processEvents();
    });
    window.show();
    return application.exec();
}
