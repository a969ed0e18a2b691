// The editor as it starts for a user, reporting when its window was first shown.
// With a number argument it then fills the listings with that many glyphs and reports memory.
#include "Upemraznak.h"
#include "listing_generator.h"
#include "message_boxes.h"
#include "shown_probe.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    pemra::TFormZnak window;
    const int glyphs = argc > 1 ? std::atoi(argv[1]) : 0;
    pemra::bench::ShownProbe probe(&window, glyphs <= 0 ? std::function<void()>() : [&window, glyphs] {
        pemra::EditorState& state = window.State();
        for (int glyph = 0; glyph < glyphs; ++glyph) {
            state.SetCurrentOffset(0);  // stays below the limit, so no warning opens
            state.GenerateGlyph("G" + std::to_string(glyph));
        }
        QApplication::processEvents();
    });
    window.show();
    return application.exec();
}
