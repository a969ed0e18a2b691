// The font dialog's costs: opening the misc-fixed 5x8 font with the 95 printable ASCII
// characters shown, and "Generuj všetky" of 95 glyphs against 95 clicks on "Generuj".
#include "Upemraznak.h"
#include "bitmap_font.h"
#include "font_dialog.h"
#include "character_names.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace pemra::bench {
namespace {

// Two benchmarks open this file by its absolute path, so the machine must have the font installed
// there.
const char kMiscFixed[] = "/usr/share/fonts/X11/misc/5x8.pcf.gz";

// Both ends are included, U+0020 to U+007E, which gives 0x7E - 0x20 + 1 = 95 characters. The
// checks against 95 after the loops rest on this range.
std::u32string PrintableAscii()
{
    std::u32string characters;
    for (char32_t c = U' '; c <= U'~'; ++c)
        characters += c;
    return characters;
}

void BM_OpenFontAndShow95Previews(benchmark::State& state)
{
    // The four callbacks are stubs that touch no editor window, so only the dialog's own work is
    // timed.
    FontDialog dialog({[](const GlyphPattern&, const Text&) {}, [](const std::vector<NamedGlyph>&) { return true; },
                       [] { return std::int32_t{0}; }, [] { return Text(); }},
                      nullptr);
    const std::u32string ascii = PrintableAscii();
    // The characters are set and the dialog is shown before the loop, which keeps the first layout
    // and show out of the timing.
    dialog.findChild<QLineEdit*>("Characters")->setText(QString::fromUcs4(ascii.data(), static_cast<qsizetype>(ascii.size())));
    dialog.show();
    QApplication::processEvents();
    auto* previews = dialog.findChild<QListWidget*>("Previews");
    for (auto _ : state) {
        dialog.OpenFontFile(kMiscFixed);
        previews->repaint();  // the 95 pictures painted, not only made
        QApplication::processEvents();
    }
    if (previews->count() != 95)
        state.SkipWithError("the 95 characters are not shown");
}
BENCHMARK(BM_OpenFontAndShow95Previews)->Unit(benchmark::kMillisecond);

// A shown window whose run starts far below the limit, so that no warning opens.
std::unique_ptr<TFormZnak> EmptyWindow()
{
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    window->findChild<QLineEdit*>("Edit_offset")->setText("-100000");
    QApplication::processEvents();
    return window;
}

// Empties both listings and puts the offset back to where EmptyWindow left it. Without this each
// iteration would add to the last one's glyphs: the listing would grow to 190 after two rounds,
// and the offset would climb with it.
void Restart(TFormZnak& window)
{
    window.State().CodeListing().Clear();
    window.State().OffsetListing().Clear();
    window.findChild<QLineEdit*>("Edit_offset")->setText("-100000");
    QApplication::processEvents();
}

void BM_GenerateAll95(benchmark::State& state)
{
    const BitmapFont font = BitmapFont::Open(kMiscFixed);
    const std::u32string ascii = PrintableAscii();
    const std::vector<Text> names = RunGlyphNames(ascii, "");
    std::vector<NamedGlyph> glyphs;
    // Names and characters are paired by index, so there must be a name for every character, in
    // the same order.
    for (std::size_t i = 0; i < ascii.size(); ++i)
        glyphs.push_back({names[i], font.Glyph(ascii[i]).pattern});
    const auto window = EmptyWindow();
    for (auto _ : state) {
        state.PauseTiming();
        Restart(*window);
        state.ResumeTiming();
        window->GenerateAll(glyphs);
        QApplication::processEvents();
    }
    // Restart runs before each iteration, so this counts the last iteration's glyphs alone,
    // however many were run.
    if (window->State().OffsetListing().Count() != 95)
        state.SkipWithError("not 95 glyphs");
}
BENCHMARK(BM_GenerateAll95)->Unit(benchmark::kMillisecond);

// Floor: the same 95 glyphs as 95 clicks on "Generuj", each with its own name.
void BM_Generate95Clicks(benchmark::State& state)
{
    const auto window = EmptyWindow();
    auto* name = window->findChild<QLineEdit*>("Edit_znak");
    auto* generate = window->findChild<QPushButton*>("Button_generuj");
    const std::vector<Text> names = RunGlyphNames(PrintableAscii(), "");
    std::vector<QString> texts;
    // Converted to QString beforehand, so that the loop times only the typing and the clicks.
    for (const Text& text : names)
        texts.push_back(QString::fromLatin1(text.c_str()));
    for (auto _ : state) {
        state.PauseTiming();
        Restart(*window);
        state.ResumeTiming();
        for (const QString& text : texts) {
            name->setText(text);
            generate->click();
            // Events run after every click, as between a user's clicks: 95 passes an iteration,
            // against the single one in BM_GenerateAll95.
            QApplication::processEvents();
        }
    }
    if (window->State().OffsetListing().Count() != 95)
        state.SkipWithError("not 95 glyphs");
}
BENCHMARK(BM_Generate95Clicks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pemra::bench
