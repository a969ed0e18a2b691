// The widgets follow the editor state, however it changes: the name field's text and advice,
// the offset field, the status line and the boxes show the state also after a change made
// straight in it, not through the window's own handlers.
#include "test_patterns.h"
#include "window_driver.h"

#include <QLabel>
#include <QStatusBar>

namespace pemra::test {
namespace {

class StateOutputsTest : public WindowTest {
protected:
    QLabel* Status(const char* name) const { return window->statusBar()->findChild<QLabel*>(name); }
};

TEST_F(StateOutputsTest, TheNameFieldAndTheStateHoldOneText)
{
    TypeInto("Edit_znak", QString::fromUtf8("Ďalší"));
    EXPECT_EQ(window->State().NameText(), u"Ďalší");

    window->State().SetNameText(u"\u4E00");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), QString::fromUtf8("\u4E00"));
    // The field's advice follows the text the state gave it.
    EXPECT_FALSE(Status("StatusName")->text().isEmpty());
}

TEST_F(StateOutputsTest, TheNameFieldsAdviceFollowsTheListingsAndTheLastName)
{
    TypeInto("Edit_znak", "A");
    ASSERT_TRUE(Status("StatusName")->text().isEmpty()) << "a new name is fine";

    window->State().GenerateGlyph("A");
    const QString repeated = Status("StatusName")->text();
    EXPECT_FALSE(repeated.isEmpty()) << "the name of the glyph just generated";

    window->State().DeleteLastGlyph();
    EXPECT_TRUE(Status("StatusName")->text().isEmpty());
}

TEST_F(StateOutputsTest, TheOffsetAndTheDrawingFollowTheState)
{
    window->State().SetCurrentOffset(250);
    EXPECT_EQ(Status("StatusCounts")->text(), QString::fromUtf8("Znakov: 0   Bajtov: 0   Do 255 zostáva: 6"));

    window->State().SetPattern(LetterA());
    ExpectDrawing(LetterA(), "set in the state");
    EXPECT_EQ(window->History().count(), 0) << "the boxes followed without a step of their own";
}

}  // namespace
}  // namespace pemra::test
