// The window's "Písmo…" → "Generuj všetky" and pemra-znak import give the same pair, byte for
// byte: ten digits into an empty editor, and a run after loading a pair (--append).
#include "cli_runner.h"
#include "font_dialog.h"
#include "listing_files.h"
#include "modal_boxes.h"
#include "temp_folder.h"
#include "window_driver.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <functional>

namespace pemra {
namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(5);
    return condition();
}

class CommandLineAndWindowTest : public test::WindowTest {
protected:
    // "Písmo…" opened by its key, the characters typed as a user types them, and Enter.
    void GenerateAllInDialog(const QString& characters)
    {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto* dialog = window->findChild<FontDialog*>("FontDialog");
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>("Characters");
        ASSERT_TRUE(WaitFor([&] { return dialog->isVisible() && QApplication::focusWidget() == field; }));
        for (const uint code : characters.toUcs4()) {
            const char32_t character = code;
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromUcs4(&character, 1), Qt::NoModifier);
        }
        ASSERT_EQ(dialog->findChild<QListWidget*>("Previews")->count(), characters.toUcs4().size());
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_FALSE(dialog->isVisible());
    }

    test::CommandResult Import(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{"import", PEMRA_MISC_FIXED_5X8};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test::RunCommand(PEMRA_ZNAK, all, {folder.Path(), {}, {}});
    }

    void ExpectSamePair(const std::string& one, const std::string& other)
    {
        const std::string code = test::ReadBytes(folder / one);
        ASSERT_FALSE(code.empty());
        EXPECT_EQ(code, test::ReadBytes(folder / other));
        EXPECT_EQ(test::ReadBytes(folder / (one + ".off")), test::ReadBytes(folder / (other + ".off")));
    }

    test::TempFolder folder;
};

TEST_F(CommandLineAndWindowTest, TenDigitsAreTheWindowsGenerateAll)
{
    test::ModalBoxes boxes;
    GenerateAllInDialog("0123456789");
    EXPECT_TRUE(boxes.Seen().empty());
    SaveListings(window->State(), folder / "window.kod");

    const test::CommandResult result = Import({"--chars", "0-9", "-o", "command.kod"});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSamePair("window.kod", "command.kod");
}

// The Slovak letters and the ASCII words as names too, after a loaded pair whose last glyph
// has the name the run's first would have.
TEST_F(CommandLineAndWindowTest, AppendIsALoadAndGenerateAll)
{
    ASSERT_EQ(Import({"--chars", "A-C,0", "-o", "start.kod"}).status, 0);
    fs::copy_file(folder / "start.kod", folder / "command.kod");
    fs::copy_file(folder / "start.kod.off", folder / "command.kod.off");

    window->OpenPair(QString::fromStdString((folder / "start.kod").string()));
    ASSERT_EQ(OffsetField(), "20");
    test::ModalBoxes boxes;
    GenerateAllInDialog(QString::fromUtf8("0čšž!#A"));
    EXPECT_TRUE(boxes.Seen().empty());
    SaveListings(window->State(), folder / "window.kod");

    const test::CommandResult result =
        Import({"--chars", "0,U+010D,U+0161,U+017E,33,35,A", "--append", "-o", "command.kod"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "command.kod: 7 glyphs, offsets 20 to 54\n");
    ExpectSamePair("window.kod", "command.kod");
}

}  // namespace
}  // namespace pemra
