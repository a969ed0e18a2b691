// The editor as it starts for a user, reporting when its window was first shown and its
// memory then. After that, with "generate N" (or just N) it generates N glyphs one by one,
// with "load FILE" it loads that pair, and reports its memory again.
#include "Upemraznak.h"
#include "font_set_up_ahead.h"
#include "listing_files.h"
#include "listing_generator.h"
#include "message_boxes.h"
#include "shown_probe.h"

#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    // Started as the program starts.
    pemra::FontSetUpAhead fonts;
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    fonts.Wait();
    pemra::TFormZnak window;
    std::function<void()> extra;
    const bool load = argc > 2 && std::strcmp(argv[1], "load") == 0;
    const char* count = argc > 2 && std::strcmp(argv[1], "generate") == 0 ? argv[2] : argc > 1 ? argv[1] : "0";
    const int glyphs = load ? 0 : std::atoi(count);
    if (load) {
        const std::string file = argv[2];
        extra = [&window, file] {
            pemra::LoadListings(window.State(), file);
            QApplication::processEvents();
        };
    } else if (glyphs > 0) {
        extra = [&window, glyphs] {
            pemra::EditorState& state = window.State();
            for (int glyph = 0; glyph < glyphs; ++glyph) {
                state.SetCurrentOffset(0);  // stays below the limit, so no warning opens
                state.GenerateGlyph("G" + std::to_string(glyph));
                if (glyph % 100 == 99)
                    QApplication::processEvents();  // shown along the way, as a user would see them
            }
            QApplication::processEvents();
        };
    }
    pemra::bench::ShownProbe probe(&window, extra);
    window.show();
    // As the program's own start does: the work of an editor that did not end is offered once
    // the window is on the screen.
    QTimer::singleShot(0, &window, &pemra::TFormZnak::OfferRecovery);
    return application.exec();
}
