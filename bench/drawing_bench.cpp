// Drawing with the mouse and the undo history, measured in the real window against clicks on
// the check boxes. Run with QT_QPA_PLATFORM=offscreen (scripts/run-benchmarks.sh does).
#include "Upemraznak.h"
#include "glyph_previews.h"
#include "listing_generator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pemra::bench {
namespace {

std::unique_ptr<TFormZnak> ShownWindow()
{
    auto window = std::make_unique<TFormZnak>();
    window->show();
    QApplication::processEvents();
    return window;
}

QWidget* LargePreview(TFormZnak& window)
{
    return window.findChild<QWidget*>("ImageVelky");
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The middles of all 40 dots, column by column, down one column and up the next.
std::vector<QPoint> SerpentinePath()
{
    std::vector<QPoint> path;
    for (int column = 0; column < GlyphPattern::kColumns; ++column) {
        for (int i = 0; i < GlyphPattern::kRows; ++i) {
            const int row = column % 2 == 0 ? i : GlyphPattern::kRows - 1 - i;
            path.emplace_back(column * 16 + 8, row * 16 + 8);
        }
    }
    return path;
}

// One stroke over every dot, the window repainted after each move as the pointer would let it.
// Strokes alternate between painting all on and all off.
void BM_DragAcross40Dots(benchmark::State& state)
{
    const auto window = ShownWindow();
    QWidget* preview = LargePreview(*window);
    const std::vector<QPoint> path = SerpentinePath();
    for (auto _ : state) {
        SendMouse(preview, QEvent::MouseButtonPress, path.front(), Qt::LeftButton);
        QApplication::processEvents();
        for (std::size_t i = 1; i < path.size(); ++i) {
            SendMouse(preview, QEvent::MouseMove, path[i], Qt::LeftButton);
            QApplication::processEvents();
        }
        SendMouse(preview, QEvent::MouseButtonRelease, path.back(), Qt::NoButton);
        QApplication::processEvents();
    }
    if (window->History().count() == 0)
        state.SkipWithError("no stroke was recorded");
}
BENCHMARK(BM_DragAcross40Dots)->Unit(benchmark::kMicrosecond);

// The floor: the same 40 dots clicked one by one on their check boxes.
void BM_Click40Boxes(benchmark::State& state)
{
    const auto window = ShownWindow();
    const QList<QCheckBox*> boxes = window->findChildren<QCheckBox*>();
    for (auto _ : state) {
        for (QCheckBox* box : boxes) {
            box->click();
            QApplication::processEvents();
        }
    }
}
BENCHMARK(BM_Click40Boxes)->Unit(benchmark::kMicrosecond);

// One move of a stroke onto the next dot, both previews repainted.
void BM_MoveOverOneDot(benchmark::State& state)
{
    const auto window = ShownWindow();
    QWidget* preview = LargePreview(*window);
    const std::vector<QPoint> path = SerpentinePath();
    std::size_t at = 0;
    SendMouse(preview, QEvent::MouseButtonPress, path[at], Qt::LeftButton);
    for (auto _ : state) {
        if (++at == path.size()) {
            state.PauseTiming();
            // A new stroke, painting the other way.
            SendMouse(preview, QEvent::MouseButtonRelease, path.back(), Qt::NoButton);
            at = 0;
            SendMouse(preview, QEvent::MouseButtonPress, path[at++], Qt::LeftButton);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        SendMouse(preview, QEvent::MouseMove, path[at], Qt::LeftButton);
        QApplication::processEvents();
    }
    SendMouse(preview, QEvent::MouseButtonRelease, path[at], Qt::NoButton);
}
BENCHMARK(BM_MoveOverOneDot)->Unit(benchmark::kMicrosecond);

// A window whose listings hold n glyphs, generated before its history began.
std::unique_ptr<TFormZnak> WindowWithListings(int count)
{
    auto window = ShownWindow();
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; cell += 3)
        pattern.SetCell(cell, true);
    std::vector<Text> code;
    std::vector<Text> offsets;
    std::int32_t offset = 0;
    for (int glyph = 0; glyph < count; ++glyph) {
        GeneratedGlyph lines = GenerateListingLines(pattern, "G" + std::to_string(glyph), offset);
        offsets.push_back(std::move(lines.offsetLine));
        for (Text& line : lines.codeLines)
            code.push_back(std::move(line));
        offset = lines.nextOffset;
    }
    window->State().CodeListing().Assign(std::move(code), true);
    window->State().OffsetListing().Assign(std::move(offsets), true);
    window->State().SetCurrentOffset(0);  // no offset warning opens
    window->findChild<QLineEdit*>("Edit_znak")->setText("X");
    QApplication::processEvents();
    return window;
}

// "Generuj" and "Zmaž", each taken back and made again, with n glyphs in the listings.
void BM_GenerateDeleteUndoRedo(benchmark::State& state)
{
    const auto window = WindowWithListings(static_cast<int>(state.range(0)));
    auto* generate = window->findChild<QPushButton*>("Button_generuj");
    auto* remove = window->findChild<QPushButton*>("Button_zmaz");
    QUndoStack& history = window->History();
    const auto run = [](auto&& action) {
        action();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        run([&] { generate->click(); });
        run([&] { history.undo(); });
        run([&] { history.redo(); });
        run([&] { remove->click(); });
        run([&] { history.undo(); });
        run([&] { history.redo(); });
    }
    if (window->State().CodeListing().Count() != static_cast<std::size_t>(7 * state.range(0)))
        state.SkipWithError("the listing did not come back to its size");
}
BENCHMARK(BM_GenerateDeleteUndoRedo)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A click, its undo and redo, with a history already holding n steps.
void BM_StepWithHistoryOf(benchmark::State& state)
{
    const auto window = ShownWindow();
    auto* box = window->findChild<QCheckBox*>("CheckBox20");
    for (int i = 0; i < state.range(0); ++i)
        box->click();
    QUndoStack& history = window->History();
    for (auto _ : state) {
        box->click();
        history.undo();
        history.redo();
        QApplication::processEvents();
    }
    state.counters["steps"] = history.count();
}
BENCHMARK(BM_StepWithHistoryOf)->Arg(0)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pemra::bench
