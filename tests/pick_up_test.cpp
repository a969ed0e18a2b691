// The pick-up on its own, over a state, two listing views and a name field: what picking a
// glyph up and replacing it do to the state and the steps, and where the overview goes.
#include "edit_history.h"
#include "listing_view.h"
#include "name_check.h"
#include "overview_window.h"
#include "pick_up.h"
#include "step_commands.h"
#include "test_patterns.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

namespace pemra::test {
namespace {

// Runs the pick-up over a real state and real step commands, with a plain widget as its window.
// The tests call its handlers or trigger the overview action, then read the state, the undo stack
// and the caught messages.
class PickUpTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both glyphs go straight into the state, not through the steps, so the undo stack is
        // empty when a test begins.
        state.SetPattern(LetterA());
        state.GenerateGlyph("A");
        state.SetPattern(GlyphPattern());
        state.SetCell(0, true);
        state.GenerateGlyph("B");
        // Blank again, so that a lit cell 0 in a test can only have come from picking B up.
        state.SetPattern(GlyphPattern());
        // The pick-up's changes pass through Record, which puts them on the undo stack that the
        // tests count. The other callback runs its handler directly, with nothing around it.
        pickUp = std::make_unique<PickUp>(
            state,
            PickUpParts{&window, code, offsets, &nameField, &replace, &overview,
                        [this](const QString& text, const std::function<void()>& change) {
                            steps.Record(text, change);
                        },
                        [](const std::function<void()>& handler) { handler(); },
                        {},
                        nullptr,
                        nullptr,
                        {},
                        {}},
            nullptr);
        QObject::connect(pickUp.get(), &PickUp::Message, &window, [this](const QString& text) { messages << text; });
    }

    // The order matters: members are built from the top and destroyed from the bottom. The views,
    // the name field and the steps take the state or its listings, so it comes first, and the
    // pick-up, which is handed all of these, is destroyed before them.
    EditorState state;
    QWidget window;
    ListingView* code = new ListingView(state.CodeListing(), ListingView::Wrap::Lines, &window);
    ListingView* offsets = new ListingView(state.OffsetListing(), ListingView::Wrap::None, &window);
    QLineEdit* edit = new QLineEdit(&window);
    NameField nameField{edit, state, &window};
    QAction replace;
    QAction overview;
    QAction undo;
    QAction redo;
    StepCommands steps{state, &undo, &redo, [] {}, [](const std::function<void()>& handler) { handler(); }};
    std::unique_ptr<PickUp> pickUp;
    QStringList messages;
};

TEST_F(PickUpTest, PickingAGlyphUpPutsItsDrawingAndNameIntoTheStateInOneStep)
{
    // The second glyph's block: its comment line and five data lines after the first block.
    const std::size_t firstLine = 7;
    // Index 9 is a data line inside B's block, so the glyph must be found from there and not only
    // from its comment line.
    pickUp->CodeLineActivated(firstLine + 2);

    ASSERT_TRUE(pickUp->PickedGlyph());
    EXPECT_EQ(pickUp->PickedGlyph()->name, "B");
    // A takes offsets 0 to 4, one for each of its five bytes.
    EXPECT_EQ(pickUp->PickedGlyph()->offset, 5);
    EXPECT_TRUE(state.Pattern().Cell(0));
    EXPECT_EQ(state.NameText(), u"B");
    EXPECT_EQ(steps.Stack().count(), 1);
    EXPECT_EQ(steps.Stack().undoText(), QString::fromUtf8("Vyber znak B"));
    EXPECT_EQ(offsets->SelectedText(), QString::fromUtf8("OFFSET_B   EQU   0x05  ;5"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("Znak „B“ (offset 5) je vybraný"))) << messages[0].toStdString();

    // Replaced with a drawing of its own: the block changes, and that is one step more.
    state.SetCell(39, true);
    pickUp->Nahrad_znakTriggered();
    EXPECT_EQ(steps.Stack().count(), 2);
    // Cell 39 is column 4, row 7 (4 * 8 + 7), so it sets bit 7 of B's fifth byte: 0x80 at offset 5
    // + 4 = 9.
    EXPECT_EQ(state.CodeListing().Get(firstLine + 5), "        RETLW 0x80  ;9  1000 0000");
    EXPECT_EQ(messages.last(), QString::fromUtf8("Znak „B“ má novú kresbu"));
    steps.Undo();
    EXPECT_EQ(state.CodeListing().Get(firstLine + 5), "        RETLW 0x00  ;9  0000 0000");
}

TEST_F(PickUpTest, ALineOfNoGlyphPicksNothingUp)
{
    state.CodeListing().Append("; a note of the user's");
    pickUp->CodeLineActivated(state.CodeListing().Count() - 1);
    pickUp->OffsetLineActivated(5);  // past the offset lines

    EXPECT_FALSE(pickUp->PickedGlyph());
    EXPECT_EQ(steps.Stack().count(), 0);
    // Messages count lines from 1: the two blocks fill indexes 0 to 13, so the note at index 14 is
    // reported as 15.
    EXPECT_EQ(messages, (QStringList{QString::fromUtf8("Riadok 15 nie je časťou znaku v tvare, aký píše editor"),
                                     QString::fromUtf8("K riadku 6 nie je vo výpise kódu žiadny znak")}));
}

TEST_F(PickUpTest, TheOverviewLeavesTheCodeListingInSight)
{
    // A small window in the screen's corner: there is room below it.
    window.setGeometry(0, 0, 300, 100);
    code->setGeometry(100, 8, 100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    overview.trigger();
    OverviewWindow* shown = pickUp->Overview();
    ASSERT_TRUE(shown->isVisible());
    // In screen coordinates, as a top-level window's frameGeometry() is; the view's own geometry
    // is relative to its parent.
    const QRect listing(code->mapToGlobal(QPoint(0, 0)), code->size());
    EXPECT_FALSE(shown->frameGeometry().intersects(listing))
        << "overview " << shown->frameGeometry().x() << "," << shown->frameGeometry().y() << " "
        << shown->sizeHint().width() << "x" << shown->sizeHint().height() << " on "
        << window.screen()->availableGeometry().width() << "x" << window.screen()->availableGeometry().height();
    overview.trigger();
    EXPECT_FALSE(shown->isVisible());
}

}  // namespace
}  // namespace pemra::test
