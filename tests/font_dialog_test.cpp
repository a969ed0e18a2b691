// "Písmo…" in the real window: characters typed into the dialog and generated, against the
// same glyphs drawn and generated one by one; the question past 255; unusable font files.
#include "bitmap_font.h"
#include "font_dialog.h"
#include "font_pictures.h"
#include "font_words.h"
#include "gpasm_runner.h"
#include "listing_files.h"
#include "modal_boxes.h"
#include "overview_window.h"
#include "text_preview.h"
#include "temp_folder.h"
#include "window_driver.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <chrono>
#include <filesystem>
#include <functional>

namespace pemra {
namespace {

namespace fs = std::filesystem;

const fs::path kData = PEMRA_FONT_DATA;

// Looks at the condition every 5 ms for about a second, running the event loop in between. A
// condition that already holds costs no wait, and the last look decides the result.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(5);
    return condition();
}

// Drives the font dialog in the editor's window. OpenDialog has to come first, since the other
// helpers work on the pointer it stores.
class FontDialogTest : public test::WindowTest {
protected:
    // Opened as a user does, with its key.
    FontDialog* OpenDialog()
    {
        // Qt gives shortcuts and focus to the active window, and without a window manager nothing
        // else might make it active.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // The dialog is a child of the editor's window, so the pointer is good only as long as
        // that window lives. Each opening looks it up anew.
        dialog = window->findChild<FontDialog*>("FontDialog");
        // EXPECT, because the ASSERT macros return without a value and cannot stand in a function
        // that returns one. The callers assert on the result.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(WaitFor([this] { return dialog->isVisible(); }));
            // Type() sends its keys to whatever has the focus, so the focus has to have arrived
            // before this returns.
            EXPECT_TRUE(WaitFor([this] { return QApplication::focusWidget() == InDialog<QLineEdit>("Characters"); }));
        }
        return dialog;
    }

    // Finds a child of the dialog by type and object name. A missing one is reported with its name
    // here, and nullptr is returned.
    template <typename Widget>
    Widget* InDialog(const char* name) const
    {
        auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Typed into whatever has the focus, as a user types.
    void Type(const QString& text)
    {
        // Goes by whole code points, so a character that QString stores as two halves is still
        // typed as one key.
        for (const uint code : text.toUcs4()) {
            const char32_t character = code;
            // The line edit takes the event's text, and the key code does not matter. This types
            // characters that no keyboard layout of the test machine needs to have.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString::fromUcs4(&character, 1), Qt::NoModifier);
        }
    }

    // In the characters field, where the user has just typed.
    void PressEnter() { QTest::keyClick(InDialog<QLineEdit>("Characters"), Qt::Key_Return); }

    // Enters the path and confirms it with Enter, as setText alone is not an entry by the user.
    void OpenFontFile(const fs::path& file)
    {
        QLineEdit* edit = InDialog<QLineEdit>("FontFile");
        edit->setFocus();
        edit->setText(QString::fromStdString(file.string()));
        QTest::keyClick(edit, Qt::Key_Return);
        // The focus goes back to the characters, because tests call Type() right after this.
        InDialog<QLineEdit>("Characters")->setFocus();
    }

    // A menu command, found by the start of its text ("&Späť" is also "&Späť: Generuj všetky").
    void Trigger(const QString& textStart)
    {
        // The first command whose text begins as asked is triggered, so the text given must be
        // long enough to tell commands apart.
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text().startsWith(textStart)) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no command " << textStart.toStdString();
    }

    QString Message() const { return dialog->findChild<QLabel*>("Message")->text(); }

    // Nothing the user made has changed: listings, offset, grid and name as after start.
    void ExpectEditorUntouched(const QString& offset = "0")
    {
        EXPECT_EQ(window->State().CodeListing().Count(), 0u);
        EXPECT_EQ(window->State().OffsetListing().Count(), 0u);
        EXPECT_EQ(OffsetField(), offset);
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            EXPECT_FALSE(CellBox(cell)->isChecked()) << cell;
        EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "");
    }

    // Set by OpenDialog and owned by the window.
    FontDialog* dialog = nullptr;
};

TEST_F(FontDialogTest, OpensWithTheMiscFixedFontAndTheCharactersFieldFocused)
{
    // The path comes from the build, and the font itself from a system package. Without it the
    // other checks would fail with less helpful messages.
    ASSERT_TRUE(fs::exists(PEMRA_MISC_FIXED_5X8)) << "install xfonts-base";
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(InDialog<QLineEdit>("FontFile")->text(), PEMRA_MISC_FIXED_5X8);
    EXPECT_TRUE(WaitFor([this] { return QApplication::focusWidget() == InDialog<QLineEdit>("Characters"); }));
    EXPECT_TRUE(Message().isEmpty());
}

// The run equals the same ten drawings each drawn in the grid, named and generated, byte for
// byte, and the table assembles.
TEST_F(FontDialogTest, GenerateAllDigitsEqualsTenGlyphsGeneratedOneByOne)
{
    // Read by the test directly, so the expected drawings do not pass through the dialog.
    const BitmapFont font = BitmapFont::Open(PEMRA_MISC_FIXED_5X8);
    const QString digits = "0123456789";
    // The offset is not typed: each generated glyph moves it on by five, so ten of them end at 50.
    for (const QChar digit : digits) {
        DrawPattern(font.Glyph(digit.unicode()).pattern);
        TypeInto("Edit_znak", QString(digit));
        Click("Button_generuj");
    }
    // Kept for the comparison, since the window they come from is about to be replaced.
    const Text code = window->State().CodeListing().GetText();
    const Text offsets = window->State().OffsetListing().GetText();
    ASSERT_EQ(window->State().OffsetListing().Count(), 10u);
    ASSERT_EQ(OffsetField(), "50");

    // The second way starts from an editor with empty listings. The assignment builds the new
    // window before it destroys the old one, so for a moment both exist.
    window = std::make_unique<TFormZnak>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    test::ModalBoxes boxes;
    ASSERT_NE(OpenDialog(), nullptr);
    ASSERT_TRUE(WaitFor([this] { return QApplication::focusWidget() == InDialog<QLineEdit>("Characters"); }));
    Type(digits);
    // The previews follow the typing, before anything is generated.
    EXPECT_EQ(InDialog<QListWidget>("Previews")->count(), 10);
    PressEnter();

    // A run that succeeds closes the dialog by itself.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(window->State().CodeListing().GetText(), code);
    EXPECT_EQ(window->State().OffsetListing().GetText(), offsets);
    EXPECT_EQ(OffsetField(), "50");
    EXPECT_EQ(window->State().LastGlyphName(), "9");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "9");
    // After the run the grid shows the glyph generated last, just as drawing the digits by hand
    // would leave it.
    const GlyphPattern nine = font.Glyph(U'9').pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        EXPECT_EQ(CellBox(cell)->isChecked(), nine.Cell(cell)) << cell;

    test::TempFolder folder;
    // Writes digits.kod and, beside it, digits.kod.off. The program below includes both by these
    // names.
    SaveListings(window->State(), folder / "digits.kod");
    test::WriteBytes(folder / "main.asm", test::ComputedJumpProgram("digits.kod.off", "digits.kod"));
    const test::AssembledProgram program = test::AssembleWithGpasm(folder.Path());
    ASSERT_EQ(program.exitCode, 0) << program.messages;
    for (int digit = 0; digit < 10; ++digit) {
        const std::string symbol = "OFFSET_" + std::to_string(digit);
        ASSERT_TRUE(program.symbols.count(symbol)) << symbol;
        // Five bytes to a digit: OFFSET_7 must have the value 35.
        EXPECT_EQ(program.symbols.at(symbol), static_cast<std::uint32_t>(5 * digit));
        const GlyphPattern pattern = font.Glyph(static_cast<char32_t>(U'0' + digit)).pattern;
        for (int column = 0; column < 5; ++column) {
            // One word of the table to a column. Column 2 of digit 7 stands 5 * 7 + 2 = 37 words
            // after the start of the table.
            const std::uint32_t address = test::kTableStart + static_cast<std::uint32_t>(5 * digit + column);
            // The column's byte lies in the low eight bits of the word, and the rest must be
            // 0x3400.
            EXPECT_EQ(program.words.at(address), 0x3400 | pattern.ColumnByte(column)) << digit << ' ' << column;
        }
    }
}

// 26 letters from offset 200 end at 329: asked once; "Nie" changes nothing, "Áno" generates
// them with the limit warning once at the end, not for each of the 14 glyphs past it.
TEST_F(FontDialogTest, PastTheByteLimitAsksOnceAndNoChangesNothing)
{
    // 26 glyphs of 5 bytes take 130 bytes, so the last lies at 200 + 130 - 1 = 329 and the next
    // free offset is 330.
    TypeInto("Edit_offset", "200");
    ASSERT_NE(OpenDialog(), nullptr);
    InDialog<QLineEdit>("Characters")->setFocus();
    Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The summary gives the range already while typing, before the question is asked.
    EXPECT_TRUE(dialog->findChild<QLabel*>("Summary")->text().contains("offset 200 až 329"));
    {
        test::ModalBoxes boxes({"Nie"});
        PressEnter();
        // The answer Nie ends it: no warning follows the question.
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_TRUE(boxes.Seen()[0].text.contains("od offsetu 200 po 329")) << boxes.Seen()[0].text.toStdString();
        EXPECT_EQ(boxes.Seen()[0].buttons, (QStringList{"Áno", "Nie"}));
        EXPECT_EQ(boxes.Seen()[0].title, "Pemra Radi Editor");
    }
    // The dialog stays open with its characters, so the Enter below starts the same run again
    // without typing.
    EXPECT_TRUE(dialog->isVisible());
    ExpectEditorUntouched("200");

    test::ModalBoxes boxes({"Áno"});
    PressEnter();
    // The question first, then a single warning for the whole run.
    ASSERT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(boxes.Seen()[1].text, QString::fromUtf8("Offset dosiahol hornú hranicu bajtu = 255!!! Ulož do suboru a začni od 0 offsetu!!!"));
    EXPECT_EQ(window->State().OffsetListing().Count(), 26u);
    EXPECT_EQ(OffsetField(), "330");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FontDialogTest, WithinTheByteLimitAsksNothing)
{
    // The limit case: 50 bytes from 205 end at 254, and the field moves to 255, which still needs
    // neither question nor warning.
    TypeInto("Edit_offset", "205");
    ASSERT_NE(OpenDialog(), nullptr);
    InDialog<QLineEdit>("Characters")->setFocus();
    Type("0123456789");  // 205 .. 254
    test::ModalBoxes boxes;
    PressEnter();
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(OffsetField(), "255");
}

// The whole run is one step: "Späť" takes back all its glyphs, the drawing and the name.
TEST_F(FontDialogTest, GenerateAllIsOneUndoStep)
{
    ASSERT_NE(OpenDialog(), nullptr);
    Type("ABC");
    PressEnter();
    ASSERT_EQ(window->State().OffsetListing().Count(), 3u);
    const Text code = window->State().CodeListing().GetText();
    // Three glyphs were generated, but the history holds one step.
    ASSERT_EQ(window->History().count(), 1);
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Generuj všetky"));

    Trigger(QString::fromUtf8("&Späť"));
    ExpectEditorUntouched();
    // The name of the last glyph is undone too. If it stayed, it would affect the names of the
    // next run.
    EXPECT_EQ(window->State().LastGlyphName(), "");

    Trigger(QString::fromUtf8("&Znova"));
    EXPECT_EQ(window->State().CodeListing().GetText(), code);
    // Three glyphs of five bytes. Redoing brings back the offset and the name as well as the
    // listings.
    EXPECT_EQ(OffsetField(), "15");
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "C");
    EXPECT_EQ(window->State().LastGlyphName(), "C");
}

TEST_F(FontDialogTest, MissingCharactersAreNamedAndNothingIsGenerated)
{
    ASSERT_NE(OpenDialog(), nullptr);
    // The middle character is not in the font. The run is refused as a whole, so A and B are not
    // generated either.
    Type(QString::fromUtf8("A一B"));
    test::ModalBoxes boxes;
    PressEnter();
    EXPECT_TRUE(boxes.Seen().empty());
    // It stays open so that the characters can be corrected.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Message().contains("U+4E00")) << Message().toStdString();
    // Only the missing character is named, not those around it.
    EXPECT_FALSE(Message().contains("U+0041")) << Message().toStdString();
    ExpectEditorUntouched();
}

TEST_F(FontDialogTest, PutInGridDrawsTheCharacterAndNamesIt)
{
    const GlyphPattern g = BitmapFont::Open(PEMRA_MISC_FIXED_5X8).Glyph(U'g').pattern;
    ASSERT_NE(OpenDialog(), nullptr);
    Type(QString::fromUtf8("čg"));
    QListWidget* previews = InDialog<QListWidget>("Previews");
    ASSERT_EQ(previews->count(), 2);
    // The second preview is chosen, so a button that took the first character would draw č and
    // fail.
    previews->setCurrentRow(1);
    QTest::mouseClick(InDialog<QPushButton>("PutInGrid"), Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        // The check boxes and the editor's own pattern are compared separately, as one could
        // change without the other.
        EXPECT_EQ(CellBox(cell)->isChecked(), g.Cell(cell)) << cell;
        EXPECT_EQ(window->State().Pattern().Cell(cell), g.Cell(cell)) << cell;
    }
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "g");
    // The character is only drawn. Nothing is generated and the offset does not move.
    EXPECT_EQ(window->State().CodeListing().Count(), 0u);
    EXPECT_EQ(OffsetField(), "0");

    // One step, the name with the drawing.
    EXPECT_EQ(window->History().count(), 1);
    Trigger(QString::fromUtf8("&Späť"));
    ExpectEditorUntouched();
}

TEST_F(FontDialogTest, PreviewsAreNamedByTheirGlyphToAScreenReader)
{
    ASSERT_NE(OpenDialog(), nullptr);
    Type(QString::fromUtf8("čg"));
    QListWidget* previews = InDialog<QListWidget>("Previews");
    ASSERT_EQ(previews->count(), 2);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(previews);
    ASSERT_NE(list, nullptr);
    QStringList names;
    QStringList descriptions;
    // The accessible list may have children other than its items, so only those with the list item
    // role are counted.
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child && child->role() == QAccessible::ListItem) {
            names << child->text(QAccessible::Name);
            descriptions << child->text(QAccessible::Description);
        }
    }
    ASSERT_EQ(names.size(), 2) << names.join(" / ").toStdString();
    // č has a glyph name different from the character itself, and the text says it. For g the two
    // are the same, so the name is not repeated.
    EXPECT_TRUE(names[0].startsWith(QString::fromUtf8("Znak č, názov "))) << names[0].toStdString();
    EXPECT_EQ(names[1], QString::fromUtf8("Znak g"));
    EXPECT_TRUE(descriptions[0].startsWith(QString::fromUtf8("Názov: "))) << descriptions[0].toStdString();
}

TEST_F(FontDialogTest, ClippedCharactersAreMarkedAndTold)
{
    ASSERT_NE(OpenDialog(), nullptr);
    OpenFontFile(kData / "clipping.bdf");
    Type("BL");
    QListWidget* previews = InDialog<QListWidget>("Previews");
    ASSERT_EQ(previews->count(), 2);
    // Each item carries the glyph's fit as a number in its user data.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(previews->item(row)->data(Qt::UserRole).toInt(), static_cast<int>(FontGlyph::Fit::Clipped));
    EXPECT_TRUE(previews->item(1)->toolTip().contains("(-1, 6)")) << previews->item(1)->toolTip().toStdString();
    // Both characters are counted, matching the two marked items above.
    EXPECT_TRUE(dialog->findChild<QLabel*>("Summary")->text().contains(QString::fromUtf8("Orezaných znakov (v červenom rámiku): 2")));
}

TEST_F(FontDialogTest, ATallerFontIsOfferedAsItIs)
{
    ASSERT_NE(OpenDialog(), nullptr);
    OpenFontFile(kData / "tall.bdf");
    // The height is only remarked on beside the font. The message for problems stays empty, so the
    // font can be used.
    EXPECT_TRUE(dialog->findChild<QLabel*>("FontInfo")->text().contains(QString::fromUtf8("nie je 8 bodov vysoké")));
    EXPECT_TRUE(Message().isEmpty());
}

// Opened again after its run, with the same characters: the names step past the glyph just
// generated instead of being refused as a repeat.
TEST_F(FontDialogTest, NamesFollowTheLastGlyphAtEachOpening)
{
    ASSERT_NE(OpenDialog(), nullptr);
    // B comes first so that the run ends with A, the name that the second run then has to step
    // past.
    Type("BA");
    PressEnter();
    ASSERT_EQ(window->State().LastGlyphName(), "A");
    test::ModalBoxes boxes;
    ASSERT_NE(OpenDialog(), nullptr);
    // The characters are still there at the second opening, so Enter alone repeats the run.
    EXPECT_EQ(InDialog<QLineEdit>("Characters")->text(), "BA");
    PressEnter();
    EXPECT_TRUE(boxes.Seen().empty());
    ASSERT_EQ(window->State().OffsetListing().Count(), 4u);
    // The text compared reaches to the first letter of EQU, which shows that the name ends there.
    // The second B keeps its name, while A, the last one generated before, becomes A_2.
    EXPECT_EQ(window->State().OffsetListing().Get(2).substr(0, 12), "OFFSET_B   E");
    EXPECT_EQ(window->State().OffsetListing().Get(3).substr(0, 14), "OFFSET_A_2   E");
}

TEST_F(FontDialogTest, RemembersTheFontLastUsedInTheRun)
{
    ASSERT_NE(OpenDialog(), nullptr);
    OpenFontFile(kData / "placement.bdf");
    // Closed without generating, so the font is remembered even when nothing came of it.
    QTest::mouseClick(InDialog<QPushButton>("Close"), Qt::LeftButton);
    ASSERT_FALSE(dialog->isVisible());
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(InDialog<QLineEdit>("FontFile")->text(), QString::fromStdString((kData / "placement.bdf").string()));
}

// One unusable font file and the problem the dialog has to name for it.
struct BadFontCase {
    const char* what;
    // Empty for the large file, which the test makes itself in its own folder.
    fs::path file;
    FontProblem problem;
};

// Adds only the parameter, so the cases run with the same window and helpers as the other dialog
// tests.
class BadFontFileInDialogTest : public FontDialogTest, public testing::WithParamInterface<BadFontCase> {
};

// Told in the dialog at once; "Generuj všetky" then generates nothing, and nothing else changes.
TEST_P(BadFontFileInDialogTest, IsToldAndChangesNothing)
{
    ASSERT_NE(OpenDialog(), nullptr);
    test::TempFolder folder;
    fs::path file = GetParam().file;
    if (file.empty()) {
        file = folder / "50MB.pcf";
        // The file begins with the four bytes that mark a PCF font, so it is not refused merely
        // for an unknown beginning.
        test::WriteBytes(file, "\1fcp");
        // Extends the file to 50 * 1024 * 1024 bytes, all zero after the first four.
        fs::resize_file(file, 50u << 20);
    }
    const auto start = std::chrono::steady_clock::now();
    OpenFontFile(file);
    // The limit holds for every case, and is meant above all for the large file, which must be
    // refused without long work.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(Message().contains(FontProblemText(GetParam().problem))) << Message().toStdString();
    Type("AB");
    test::ModalBoxes boxes;
    PressEnter();
    EXPECT_TRUE(boxes.Seen().empty());
    // With an unusable font Enter neither closes the dialog nor clears the message.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Message().isEmpty());
    ExpectEditorUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFontFileInDialogTest,
    testing::Values(BadFontCase{"Random", kData / "random.bin", FontProblem::NotAFont},
                    BadFontCase{"Truncated", kData / "truncated.pcf.gz", FontProblem::NotAFont},
                    BadFontCase{"FiftyMegabytes", {}, FontProblem::TooLarge},
                    BadFontCase{"HugeGlyph", kData / "absurd_bitmap.bdf", FontProblem::TooLarge},
                    BadFontCase{"NoUnicodeMap", kData / "no_unicode_map.bdf", FontProblem::NoUnicodeMap},
                    BadFontCase{"Missing", kData / "none.pcf", FontProblem::Unreadable}),
    [](const testing::TestParamInfo<BadFontCase>& info) { return info.param.what; });

// The test text finds each imported character by the name the import gave it: the space
// (SPACE) shows as the font's empty cell, not as a missing glyph, and so do č (c_caron) and €
// (U20AC); a character never imported stays missing.
TEST_F(FontDialogTest, TheTestTextShowsImportedCharactersByTheirNames)
{
    const BitmapFont font = BitmapFont::Open(PEMRA_MISC_FIXED_5X8);
    ASSERT_NE(OpenDialog(), nullptr);
    Type(QString::fromUtf8("A č€"));
    PressEnter();
    ASSERT_FALSE(dialog->isVisible());
    const QStringList names = {"OFFSET_A", "OFFSET_SPACE", "OFFSET_c_caron", "OFFSET_U20AC"};
    ASSERT_EQ(window->State().OffsetListing().Count(), 4u);
    // The three spaces after each name make sure that it ends there: OFFSET_A_2 would not pass for
    // OFFSET_A.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(QString::fromStdString(std::string(window->State().OffsetListing().Get(i))).startsWith(names[int(i)] + "   "));

    OverviewWindow* overview = window->Overview();
    overview->show();
    auto* text = overview->findChild<QLineEdit*>("Edit_skusobny_text");
    ASSERT_NE(text, nullptr);
    text->setText(QString::fromUtf8("A č€?"));

    // Built from the font itself, column by column, so it does not depend on how the editor stored
    // the glyphs or looked them up.
    std::vector<DisplayCharacter> expected;
    for (const char32_t character : {U'A', U' ', U'č', U'€'}) {
        GlyphBytes bytes{};
        const GlyphPattern pattern = font.Glyph(character).pattern;
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            bytes[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(pattern.ColumnByte(column));
        expected.emplace_back(bytes);
    }
    expected.emplace_back(std::nullopt);  // "?" was not imported
    // First the glyphs found for the text, then the picture drawn from them, so a failure shows
    // which of the two went wrong.
    EXPECT_EQ(GlyphsForText(window->CodeGlyphs(), text->text()), expected);
    const QImage picture = overview->Preview()->Picture();
    // QImage counts pictures of different formats as unequal even when their pixels agree, so the
    // expected one is converted first.
    EXPECT_EQ(picture, RenderDotMatrixText(expected, overview->findChild<QSpinBox*>("SpinBox_bod")->value())
                           .convertToFormat(picture.format()));
}

TEST(FontWordsTest, CountsTakeTheSlovakFormOfTheirNoun)
{
    // One form for 1, one for 2 to 4, and one for 0 and from 5 on.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 znakov"}, {1, "1 znak"}, {2, "2 znaky"}, {3, "3 znaky"}, {4, "4 znaky"},
        {5, "5 znakov"}, {11, "11 znakov"}, {1426, "1426 znakov"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(SlovakCount(count, kCharacters), QString::fromUtf8(text));
    EXPECT_EQ(SlovakCount(1, kBytes), QString::fromUtf8("1 bajt"));
    EXPECT_EQ(SlovakCount(8, kDots), QString::fromUtf8("8 bodov"));
    // The same choice serves verbs, so that the verb agrees with the count.
    EXPECT_EQ(QString::fromUtf8(SlovakForm(3, kTakes)), QString::fromUtf8("zaberú"));
}

// The dialog's summary counts characters and bytes in Slovak.
TEST_F(FontDialogTest, TheSummarySaysOneZnakThreeZnakyFiveZnakov)
{
    ASSERT_NE(OpenDialog(), nullptr);
    // Five bytes to a character, counted from offset 0: three of them take 15 bytes, 0 to 14.
    const std::pair<const char*, const char*> cases[] = {
        {"A", "1 znak: 5 bajtov tabuľky, offset 0 až 4."},
        {"ABC", "3 znaky: 15 bajtov tabuľky, offset 0 až 14."},
        {"ABCDE", "5 znakov: 25 bajtov tabuľky, offset 0 až 24."},
    };
    auto* characters = InDialog<QLineEdit>("Characters");
    for (const auto& [typed, summary] : cases) {
        // Each text replaces the one before, so the summary must follow the change without Enter.
        characters->setText(QString::fromLatin1(typed));
        EXPECT_EQ(dialog->findChild<QLabel*>("Summary")->text(), QString::fromUtf8(summary));
    }
    EXPECT_TRUE(dialog->findChild<QLabel*>("FontInfo")->text().contains(QString::fromUtf8("výška 8 bodov"))) <<
        dialog->findChild<QLabel*>("FontInfo")->text().toStdString();
}

TEST_F(FontDialogTest, APresetTakesTheHexadecimalDigits)
{
    ASSERT_NE(OpenDialog(), nullptr);
    auto* presets = InDialog<QComboBox>("Presets");
    const int hex = presets->findText(QString::fromUtf8("Šestnástkové číslice 0–9, A–F"));
    // findText returns -1 when there is no such entry, and the first entry, 0, would not do
    // either.
    ASSERT_GT(hex, 0);
    // Changing the index from code does not send this signal; it stands for a choice made by the
    // user.
    emit presets->activated(hex);
    EXPECT_EQ(InDialog<QLineEdit>("Characters")->text(), "0123456789ABCDEF");
    EXPECT_EQ(InDialog<QListWidget>("Previews")->count(), 16);
    PressEnter();
    ASSERT_EQ(window->State().OffsetListing().Count(), 16u);
    // F is the sixteenth glyph, so it begins at 15 * 5 = 75, which is 0x4B.
    EXPECT_EQ(window->State().OffsetListing().Get(15), "OFFSET_F   EQU   0x4B  ;75");
}

// The cell's frame shows faintly around a whole character, so that the rows its dots leave
// empty show; outside it the picture is white, inside it only the dots are black.
TEST(FontGlyphPictureTest, AWholeCharacterShowsItsCellFaintly)
{
    FontGlyph glyph;
    glyph.fit = FontGlyph::Fit::Whole;
    // Cells are numbered down each column, eight to a column: column * 8 + row.
    glyph.pattern.SetCell(1, true);  // column 0, row 1
    const QImage picture = FontGlyphPicture(glyph);
    // The cell is 5 by 8 dots of 4 pixels, 20 by 32 in all, which leaves a margin of 2 pixels on
    // each side.
    ASSERT_EQ(picture.size(), QSize(24, 36));
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    EXPECT_EQ(picture.pixelColor(0, 0), white);
    // The frame runs one pixel outside the cell, along x = 1 and 22 and y = 1 and 34. These are
    // points on all four sides.
    for (const QPoint frame : {QPoint(1, 1), QPoint(1, 20), QPoint(22, 34), QPoint(12, 1), QPoint(12, 34)}) {
        const QColor colour = picture.pixelColor(frame);
        EXPECT_NE(colour, white) << frame.x() << ", " << frame.y();
        EXPECT_GT(colour.lightness(), 160) << "faint";
    }
    EXPECT_EQ(picture.pixelColor(2, 2), white) << "row 0 is empty";
    // With the margin of 2, the dot in column 0 and row 1 covers x from 2 to 5 and y from 6 to 9.
    // The points below are its last pixel and the one diagonally beyond it.
    EXPECT_EQ(picture.pixelColor(2, 6), black) << "row 1 has the dot";
    EXPECT_EQ(picture.pixelColor(5, 9), black);
    EXPECT_EQ(picture.pixelColor(6, 10), white);
}

// At scale factor 1.5 every dot is 6 x 6 device pixels and the picture fills the 24 x 36 of
// the dialog exactly, so nothing scales it.
TEST(FontGlyphPictureTest, AtAScaleFactorTheDotsAreWholeDevicePixels)
{
    FontGlyph glyph;
    glyph.fit = FontGlyph::Fit::Whole;
    // Cells 0 to 36 in steps of 9 lie on a diagonal, from column 0, row 0 to column 4, row 4. Cell
    // 39 is the bottom right corner, so a shift in either direction shows.
    for (const int cell : {0, 9, 18, 27, 36, 39})
        glyph.pattern.SetCell(cell, true);
    for (const qreal ratio : {1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage picture = FontGlyphPicture(glyph, ratio);
        EXPECT_EQ(picture.devicePixelRatio(), ratio);
        EXPECT_EQ(picture.size(), QSize(qRound(24 * ratio), qRound(36 * ratio)));
        // A dot has 4 pixels at ratio 1, so 5, 6 and 8 device pixels at the three ratios, with
        // nothing lost by the conversion.
        const int dot = static_cast<int>(4 * ratio);
        // The top left corner of the centred cell. At 1.25 the picture is 30 by 45 and the cell 25
        // by 40, and the whole-number division gives a margin of 2 on both axes.
        const QPoint cell((picture.width() - 5 * dot) / 2, (picture.height() - 8 * dot) / 2);
        int black = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint inCell = QPoint(x, y) - cell;
                const bool inside = inCell.x() >= 0 && inCell.y() >= 0 && inCell.x() < 5 * dot && inCell.y() < 8 * dot;
                // Whole-number division turns the pixel into a column and a row, and those into
                // the cell's number. The test for being inside comes first, since outside the
                // numbers could be negative or past the grid.
                const bool on = inside && glyph.pattern.Cell(inCell.x() / dot * 8 + inCell.y() / dot);
                // Counted over the whole picture, so that the total below also shows that nothing
                // outside the cell is black.
                black += picture.pixelColor(x, y) == QColor(Qt::black);
                if (inside) {
                    ASSERT_EQ(picture.pixelColor(x, y), on ? QColor(Qt::black) : QColor(Qt::white)) << x << ", " << y;
                }
            }
        }
        // Six dots are set, which at ratio 1.5 makes 6 * 6 * 6 = 216 black pixels.
        EXPECT_EQ(black, 6 * dot * dot);
    }
}

// Where a picture lies in a grab of the screen, pixel for pixel; nothing when it is not there.
std::optional<QPoint> FindPicture(const QImage& screen, const QImage& picture)
{
    // Both pictures are brought to 32 bits per pixel, which the row comparison below needs to read
    // them as QRgb.
    const QImage haystack = screen.convertToFormat(QImage::Format_RGB32);
    const QImage needle = picture.convertToFormat(QImage::Format_RGB32);
    // The bounds keep the picture wholly inside the grab. One larger than the grab gives no round
    // at all, and so no result.
    for (int y = 0; y + needle.height() <= haystack.height(); ++y) {
        for (int x = 0; x + needle.width() <= haystack.width(); ++x) {
            bool same = true;
            // Stops at the first row that differs, which at most positions is soon reached.
            for (int row = 0; row < needle.height() && same; ++row) {
                const auto* a = reinterpret_cast<const QRgb*>(haystack.constScanLine(y + row)) + x;
                const auto* b = reinterpret_cast<const QRgb*>(needle.constScanLine(row));
                // Only the colours are compared. The top byte means nothing in this format, so it
                // is set alike on both sides.
                same = std::equal(b, b + needle.width(), a, [](QRgb p, QRgb q) { return (p | 0xFF000000u) == (q | 0xFF000000u); });
            }
            if (same)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The previews on screen are the pictures drawn for the screen, unscaled (also registered at
// scale factor 1.5, where a scaled picture would be blurred).
TEST_F(FontDialogTest, PreviewsArePaintedInDevicePixels)
{
    ASSERT_NE(OpenDialog(), nullptr);
    InDialog<QLineEdit>("Characters")->setText("AB");
    auto* previews = InDialog<QListWidget>("Previews");
    ASSERT_EQ(previews->count(), 2);
    // The ratio of the screen the test really runs on, used both for drawing the expected picture
    // and for placing it.
    const qreal ratio = previews->devicePixelRatioF();
    const BitmapFont font = BitmapFont::Open(PEMRA_MISC_FIXED_5X8);
    // B is not the current item, so it is drawn as it is.
    const QImage expected = FontGlyphPicture(font.Glyph(U'B'), ratio);
    // The grab has device pixels, like the expected picture, so the two can be compared without
    // scaling.
    const QImage shot = previews->viewport()->grab().toImage();
    EXPECT_EQ(shot.devicePixelRatio(), ratio);
    const std::optional<QPoint> at = FindPicture(shot, expected);
    ASSERT_TRUE(at) << "B's picture is not on screen as drawn, at ratio " << ratio;
    // The item's rectangle is in logical pixels and is multiplied by the ratio to meet the
    // position found. The picture has to lie within B's own item, not just somewhere in the list.
    const QRect item = previews->visualItemRect(previews->item(1));
    EXPECT_TRUE(QRectF(item.topLeft() * ratio, item.size() * ratio).contains(QRectF(*at, expected.size())));
}

}  // namespace
}  // namespace pemra
