// Glyphs read back from the listing in the real window: picking one up from each view and from
// the overview, replacing it, the overview following the listing, and the text preview.
#include "editor_harness.h"
#include "font_letters.h"
#include "gpasm_runner.h"
#include "glyph_cell_delegate.h"
#include "glyph_pictures.h"
#include "character_names.h"
#include "listing_generator.h"
#include "listing_files.h"
#include "listing_view.h"
#include "modal_boxes.h"
#include "overview_window.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "text_preview.h"
#include "window_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

namespace pemra::test {
namespace {

// Looks the letter up by a linear search of the font. An unknown name fails the test and gives an
// empty pattern, so the test runs on with a blank drawing instead of stopping here.
GlyphPattern Letter(const char* name)
{
    for (const auto& [letter, rows] : FontLetters()) {
        if (letter == name)
            return LetterPattern(rows);
    }
    // ADD_FAILURE, since the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    ADD_FAILURE() << "no letter " << name;
    return {};
}

// Drives the real window through its widgets, as a user would: the helpers draw, type, click and
// press keys, and the readers take back what the boxes, views and overview show. Tests compare
// that with the window's state or with listings generated without the window. Most line numbers in
// the tests rest on a glyph being seven code lines, one offset line and five offsets.
class GlyphEditingTest : public WindowTest {
protected:
    void Generate(const GlyphPattern& pattern, const QString& name)
    {
        DrawPattern(pattern);
        TypeInto("Edit_znak", name);
        Click("Button_generuj");
    }

    // Generates A, B and C of the small font, from offset 0.
    void GenerateABC()
    {
        for (const char* name : {"A", "B", "C"})
            Generate(Letter(name), name);
    }

    // Ctrl+R in the editor's window, made active again as after a notice closes.
    void PressReplace()
    {
        // A shortcut of a window fires only while Qt holds that window active. activateWindow asks
        // the window system, which may answer later; setActiveWindow makes it so for Qt at once,
        // before the key is sent.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    }

    // Späť and Znova by their keys.
    void PressUndo()
    {
        QApplication::setActiveWindow(window.get());
        // The key goes to the window itself, not to whichever field has the focus, so that it
        // reaches the window's history rather than a text field's own undo.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    void PressRedo()
    {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    }

    ListingView* View(const char* name) const { return Find<ListingView>(name); }

    // Where a line of a view shows, scrolled into sight.
    QPoint LinePoint(ListingView* view, std::size_t line) const
    {
        // The cursor has to be set first: CursorRect is then that of the wanted line, in the
        // viewport's coordinates. The four pixels move the point from the cursor at the line's
        // left edge into its text.
        view->SetCursor(ListingView::Position{line, 0});
        return view->CursorRect().center() + QPoint(4, 0);
    }

    void DoubleClickLine(const char* viewName, std::size_t line)
    {
        ListingView* view = View(viewName);
        const QPoint point = LinePoint(view, line);
        // A plain click comes before the double click, as from a real mouse, so the view also has
        // to cope with the cursor and selection that the first click sets.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    }

    void EnterOnLine(const char* viewName, std::size_t line)
    {
        ListingView* view = View(viewName);
        // Called for its side effect only: it puts the cursor on the line, and Enter acts on the
        // cursor's line. The point it returns is not needed.
        LinePoint(view, line);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
    }

    // Reads the check boxes one by one, not the state behind them, so a pick-up that changes the
    // state but forgets the boxes is noticed.
    GlyphPattern GridPattern() const
    {
        GlyphPattern pattern;
        for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
            pattern.SetCell(cell, CellBox(cell)->isChecked());
        return pattern;
    }

    // The lines the code view has selected.
    QStringList SelectedCodeLines() const
    {
        const QString text = View("MemoKod")->SelectedText();
        // Splitting an empty string gives a list of one empty string, which would look like one
        // selected line; no selection has to give an empty list.
        return text.isEmpty() ? QStringList() : text.split(QChar::LineFeed);
    }

    OverviewWindow* OpenOverview()
    {
        // Active again, as after a box closes.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F2);
        OverviewWindow* overview = window->Overview();
        EXPECT_TRUE(overview->isVisible()) << "F2 opens the overview";
        // Clicks on rows and pictures of them need a window that is laid out and shown, so the
        // helper waits before it hands the overview out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overview));
        return overview;
    }

    void ClickOverviewRow(OverviewWindow* overview, int row)
    {
        QListView* list = overview->List();
        const QModelIndex index = list->model()->index(row, 0);
        // Scrolling comes before visualRect, which depends on the scroll position: the rectangle
        // of a row out of sight lies outside the viewport, and the click would miss it.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // The glyph as the overview's cell draws it on screen, read back dot by dot.
    static GlyphBytes RowPicture(OverviewWindow* overview, int row)
    {
        // Grabs the list as painted and samples each dot of the row's picture at two opposite
        // corners. At a scale of 4, column 2, dot 3 is read at (8, 12) and (11, 15) from the
        // picture's corner, and black there sets bit 3 of byte 2. The positions are in logical
        // pixels while the grabbed image has device pixels, so this needs a screen scale factor of
        // 1.
        QListView* list = overview->List();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QImage shot = list->viewport()->grab().toImage();
        auto* delegate = static_cast<GlyphCellDelegate*>(list->itemDelegate());
        const QRect picture = delegate->PictureRect(list->visualRect(index));
        const int scale = delegate->Scale();
        GlyphBytes bytes{};
        for (int column = 0; column < GlyphPattern::kColumns; ++column) {
            for (int dot = 0; dot < GlyphPattern::kRows; ++dot) {
                for (const QPoint inDot : {QPoint(0, 0), QPoint(scale - 1, scale - 1)}) {
                    const QColor colour = shot.pixelColor(picture.topLeft() + QPoint(column * scale, dot * scale) + inDot);
                    // Both corners have to be pure black or white: smoothing or a fractional scale
                    // would leave a grey there. Only the first corner decides the bit.
                    EXPECT_TRUE(colour == Qt::black || colour == Qt::white) << "row " << row << " is not a crisp glyph";
                    if (colour == Qt::black && inDot.isNull())
                        bytes[static_cast<std::size_t>(column)] |= static_cast<std::uint8_t>(1u << dot);
                }
            }
        }
        return bytes;
    }

    // gtest builds a new fixture object for each test, so every case of a parameterised test has a
    // folder object of its own.
    TempFolder folder;
};

// The order matters: WayName uses the value as an index into its names, so a new way needs its
// name at the same place there.
enum class Way { CodeDoubleClick, CodeEnter, OffsetDoubleClick, OffsetEnter, OverviewClick };

std::string WayName(const testing::TestParamInfo<Way>& info)
{
    const char* names[] = {"CodeDoubleClick", "CodeEnter", "OffsetDoubleClick", "OffsetEnter", "OverviewClick"};
    return names[static_cast<int>(info.param)];
}

class PickUpTest : public GlyphEditingTest, public testing::WithParamInterface<Way> {};

// Picks B up in one of five ways, corrects two dots, replaces it and saves. The files have to
// equal, byte for byte, those of a pair in which the corrected B was generated in the first place,
// so a replacement leaves no trace in names, offsets or line ends.
TEST_P(PickUpTest, PickUpChangeTwoDotsReplaceAndSaveGivesTheDirectlyGeneratedPair)
{
    GenerateABC();
    Generate(test::LetterA(), "A2");  // the same drawing under another name, not picked up
    // Empties the boxes and puts another name in the field, so that B's drawing and name can only
    // come from the pick-up and not from what was left there.
    Click("Button_vycisti");
    TypeInto("Edit_znak", "typed");

    OverviewWindow* overview = nullptr;
    switch (GetParam()) {
    case Way::CodeDoubleClick:
        DoubleClickLine("MemoKod", 7 + 3);  // a data line of B
        break;
    case Way::CodeEnter:
        EnterOnLine("MemoKod", 7 + 6);  // B's separator
        break;
    case Way::OffsetDoubleClick:
        DoubleClickLine("MemoOffset", 1);
        break;
    case Way::OffsetEnter:
        EnterOnLine("MemoOffset", 1);
        break;
    case Way::OverviewClick:
        overview = OpenOverview();
        ClickOverviewRow(overview, 1);
        break;
    }

    const GlyphPattern b = Letter("B");
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(b)) << "the boxes show B";
    EXPECT_EQ(BytesOf(window->State().Pattern()), BytesOf(b));
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "B");
    EXPECT_EQ(SmallPreview().pixelColor(0, 0), QColor(Qt::black)) << "the previews follow: B's top-left dot";
    EXPECT_EQ(SelectedCodeLines(), ViewLines("MemoKod").mid(7, 7)) << "B's block is selected";
    ASSERT_TRUE(window->PickedGlyph());
    EXPECT_EQ(window->PickedGlyph()->firstLine, 7u);

    // Two dots changed: the top-left goes off, the bottom-right comes on.
    ClickCell(0);
    ClickCell(39);
    GlyphPattern corrected = b;
    corrected.SetCell(0, false);
    corrected.SetCell(39, true);
    // After a click in the overview the user's next key lands there, so this way presses the
    // shortcut in the overview and leaves the editor's window inactive.
    if (overview) {
        // The overview has the shortcut too.
        QApplication::setActiveWindow(overview);
        QTest::keyClick(overview, Qt::Key_R, Qt::ControlModifier);
    } else {
        PressReplace();
    }

    EXPECT_EQ(SelectedCodeLines(), ViewLines("MemoKod").mid(7, 7)) << "the block stays selected";
    // Four glyphs of five offsets were generated, so the next one still goes to 20: a replaced
    // glyph keeps its place and its length.
    EXPECT_EQ(OffsetField(), "20") << "the running offset stays";
    SaveListings(window->State(), folder / "font.kod");

    // A second editor state without a window generates the wanted result, as the reference for the
    // saved files and for the view.
    EditorHarness direct;
    direct.Generate(Letter("A"), "A");
    direct.Generate(corrected, "B");
    direct.Generate(Letter("C"), "C");
    direct.Generate(test::LetterA(), "A2");
    EXPECT_EQ(ReadBytes(folder / "font.kod"), direct.state.CodeListing().GetText());
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), direct.state.OffsetListing().GetText());
    EXPECT_EQ(ViewLines("MemoKod"), ToQStringList(direct.Lines(direct.state.CodeListing())));
    if (overview) {
        EXPECT_EQ(RowPicture(overview, 1), BytesOf(corrected));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PickUpTest,
                         testing::Values(Way::CodeDoubleClick, Way::CodeEnter, Way::OffsetDoubleClick,
                                         Way::OffsetEnter, Way::OverviewClick),
                         WayName);

// The name field holds the picked glyph's own name: it says how to put the glyph back, not
// only that the name is taken, and still what Generuj would do with it.
TEST_F(GlyphEditingTest, ThePickedGlyphsNameIsToldAsThePickedGlyph)
{
    GenerateABC();
    auto* edit = Find<QLineEdit>("Edit_znak");
    auto* finding = Find<QLabel>("StatusName");
    struct Case {
        int line;
        const char* name;
        const char* inTooltip;
    };
    const Case cases[] = {
        {2, "A", "pridal druhýkrát"},           // an earlier glyph
        {7 * 2 + 2, "C", "Generuj ho odmietne"},  // the last one generated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleClickLine("MemoKod", c.line);
        ASSERT_EQ(edit->text(), c.name);
        EXPECT_TRUE(edit->toolTip().contains(QString::fromUtf8("Nahraď znak (Ctrl+R)"))) << edit->toolTip().toStdString();
        EXPECT_TRUE(edit->toolTip().contains(QString::fromUtf8(c.inTooltip))) << edit->toolTip().toStdString();
        EXPECT_EQ(finding->text(), QString::fromUtf8("Vybraný znak: nahraď ho (Ctrl+R)"));
    }
    // Another glyph's name, typed while C is picked up, is told as taken, as always.
    TypeInto("Edit_znak", "A");
    // What decides is the name in the field, not the pick-up alone: C stays picked up, but A is
    // the name of another glyph, the one at offset 0.
    EXPECT_EQ(finding->text(), QString::fromUtf8("Názov už je v zozname na offsete 0"));
}

TEST_F(GlyphEditingTest, PickingUpAndReplacingAreOneStepEachAndTheOverviewFollowsUndo)
{
    GenerateABC();
    OverviewWindow* overview = OpenOverview();
    QAbstractItemModel* model = overview->List()->model();
    const Text before = window->State().CodeListing().GetText();
    // Taken after the generating, so the checks below count only the steps of the pick-up and what
    // follows.
    const int steps = window->History().count();

    DoubleClickLine("MemoKod", 2);  // A
    EXPECT_EQ(window->History().count(), steps + 1);
    EXPECT_EQ(window->History().undoText(), "Vyber znak A");
    DoubleClickLine("MemoKod", 4);
    EXPECT_EQ(window->History().count(), steps + 1) << "picking the same glyph up again changes nothing";

    ClickCell(20);
    PressReplace();
    GlyphPattern corrected = Letter("A");
    // Turned over from the letter's own value, as a click does, so the test need not know whether
    // cell 20 is on in A.
    corrected.SetCell(20, !corrected.Cell(20));
    EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Nahraď znak A"));
    EXPECT_EQ(RowPicture(overview, 0), BytesOf(corrected));
    const Text after = window->State().CodeListing().GetText();
    EXPECT_NE(after, before);

    PressUndo();  // the replace
    EXPECT_EQ(window->State().CodeListing().GetText(), before);
    EXPECT_EQ(RowPicture(overview, 0), BytesOf(Letter("A")));
    // A replacement changes the listing only, so undoing it must not take back the dot clicked
    // before it. That dot is a step of its own.
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(corrected)) << "the drawing stays; only the listing went back";
    PressRedo();
    EXPECT_EQ(window->State().CodeListing().GetText(), after);
    EXPECT_EQ(RowPicture(overview, 0), BytesOf(corrected));

    PressUndo();  // the replace
    PressUndo();  // the dot
    PressUndo();  // the pick-up
    // Three steps back, replace, dot and pick-up, lead to the moment after C was generated, when
    // the boxes and the name field still held C. One more undo takes C out of the listing.
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(Letter("C"))) << "the drawing before the pick-up";
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text(), "C");

    PressUndo();  // Generuj C
    EXPECT_EQ(model->rowCount(), 2);
    PressRedo();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(RowPicture(overview, 2), BytesOf(Letter("C")));
}

TEST_F(GlyphEditingTest, ReplacingWithoutAPickedGlyphOrAfterItWentExplainsAndChangesNothing)
{
    // Has to exist before the first replace: the notice is modal, and something must close it for
    // the test to go on.
    ModalBoxes boxes;
    GenerateABC();
    PressReplace();

    DoubleClickLine("MemoKod", 14);  // C
    // Deletes the last glyph, which is the picked C. The pick-up now points at lines that are
    // gone, and the next replace has to notice that instead of writing there.
    Click("Button_zmaz");
    ClickCell(20);
    PressReplace();
    // Pressed twice on purpose: the first press finds the pick-up stale and drops it, so the
    // second is answered as if nothing had been picked up.
    PressReplace();

    ASSERT_EQ(boxes.Seen().size(), 3u);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("Najprv vyber znak, ktorý chceš nahradiť: dvojklik na jeho riadok vo "
                                                  "výpise alebo klik v prehľade znakov!!!"));
    EXPECT_EQ(boxes.Texts()[1],
              QString::fromUtf8("Vybraný znak sa vo výpise medzitým zmenil alebo už nie je, vyber ho znova!!!"));
    EXPECT_EQ(boxes.Texts()[2], boxes.Texts()[0]) << "the pick is dropped once it no longer holds";
    for (const SeenBox& box : boxes.Seen()) {
        EXPECT_EQ(box.title, "Pemra Radi Editor");
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    }
    EditorHarness direct;
    direct.Generate(Letter("A"), "A");
    direct.Generate(Letter("B"), "B");
    EXPECT_EQ(window->State().CodeListing().GetText(), direct.state.CodeListing().GetText());
}

TEST_F(GlyphEditingTest, HandEditedLinesAreAMarkedGapAndAreNeverPickedUp)
{
    ModalBoxes boxes;
    GenerateABC();
    // B's second data line was edited by hand: its bit text no longer matches its byte.
    Text code = window->State().CodeListing().GetText();
    // Index 2 is the second data line, after the header and the first data line. The line holds
    // its own offset, so it is generated with B's start of 5; with another start, find would not
    // come upon it and replace would throw.
    const Text edited = GenerateListingLines(Letter("B"), "B", 5).codeLines[2];
    code.replace(code.find(edited), edited.size(), edited.substr(0, edited.size() - 1) + (edited.back() == '0' ? "1" : "0"));
    window->State().CodeListing().SetText(code);
    // With the boxes empty, a pattern that is still empty at the end shows that neither the click
    // in the overview nor the double click picked anything up.
    Click("Button_vycisti");

    OverviewWindow* overview = OpenOverview();
    QAbstractItemModel* model = overview->List()->model();
    // One wrong bit makes all seven lines of B a gap, with a row of its own between A and C.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("Nie je znak (7 riadkov)"));
    ClickOverviewRow(overview, 1);
    window->activateWindow();
    // Index 9 is the changed line itself; the status bar counts lines from 1 and so says 10.
    DoubleClickLine("MemoKod", 9);
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(GlyphPattern())) << "nothing was picked up";
    EXPECT_FALSE(window->PickedGlyph());
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QString::fromUtf8("Riadok 10 nie je časťou znaku v tvare, aký píše editor"));
    PressReplace();
    EXPECT_EQ(window->State().CodeListing().GetText(), code);
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

TEST_F(GlyphEditingTest, TheOverviewFollowsGenerateDeleteReplaceAndLoad)
{
    // Opened before anything is generated, so every later row has to come from the overview
    // following the listing, not from a fill at opening.
    OverviewWindow* overview = OpenOverview();
    QAbstractItemModel* model = overview->List()->model();
    EXPECT_EQ(model->rowCount(), 0);

    GenerateABC();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(2, 0).data().toString(), "C");
    EXPECT_EQ(RowPicture(overview, 2), BytesOf(Letter("C")));

    Click("Button_zmaz");
    EXPECT_EQ(model->rowCount(), 2);
    Generate(Letter("E"), "E");
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(RowPicture(overview, 2), BytesOf(Letter("E")));

    ClickOverviewRow(overview, 0);
    EXPECT_EQ(overview->List()->currentIndex().row(), 0);
    ClickCell(7);
    PressReplace();
    GlyphPattern corrected = Letter("A");
    // Set to on, not turned over: this counts on cell 7, the bottom dot of the first column, being
    // off in the letter A.
    corrected.SetCell(7, true);
    EXPECT_EQ(RowPicture(overview, 0), BytesOf(corrected));
    EXPECT_EQ(model->rowCount(), 3);

    // The header alone, without data lines, is no glyph. The whole text is replaced at once, so
    // the three old rows have to go as well, and a gap of one line takes the singular word.
    window->State().CodeListing().SetText(GenerateListingLines(Letter("Z"), "Z", 0).codeLines[0] + "\r\n");
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8("Nie je znak (1 riadok)"));

    // F2 again closes it.
    QApplication::setActiveWindow(overview);
    QTest::keyClick(overview, Qt::Key_F2);
    EXPECT_FALSE(overview->isVisible());
}

TEST_F(GlyphEditingTest, AHugeNameAndARunOfSeparatorsShowAndPickUpWhole)
{
    const std::string name(50'000, 'n');
    Text code;
    for (const Text& line : GenerateListingLines(Letter("N"), name, 0).codeLines)
        code += line + "\r\n";
    // The glyph ends with its own separator, so these 20,000 lines belong to no glyph and have to
    // join into one gap with one row, not a row each.
    for (int line = 0; line < 20'000; ++line)
        code += " \r\n";
    window->State().CodeListing().SetText(code);

    OverviewWindow* overview = OpenOverview();
    QAbstractItemModel* model = overview->List()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The list cuts a name to 64 characters and an ellipsis; the pick-up below still has to bring
    // all 50,000.
    EXPECT_EQ(model->index(0, 0).data().toString(), QString(64, QLatin1Char('n')) + QChar(0x2026));
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("Nie je znak (20000 riadkov)"));
    EXPECT_EQ(RowPicture(overview, 0), BytesOf(Letter("N")));

    DoubleClickLine("MemoKod", 1);
    EXPECT_EQ(Find<QLineEdit>("Edit_znak")->text().size(), 50'000) << "the name comes whole into the field";
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(Letter("N")));
}

// The display's look at a pitch of 8 pixels: each LED is the round part of its square.
const char* const kLed8[8] = {"........", "..####..", ".######.", ".######.",
                              ".######.", ".######.", "..####..", "........"};

// The picture a display of these characters should show, dot by dot and pixel by pixel.
QImage ExpectedDisplay(const std::vector<std::optional<GlyphPattern>>& characters)
{
    // Tied to kLed8, which is drawn for squares of 8 pixels; another pitch would need another
    // picture of the LED.
    constexpr int pitch = 8;
    // Each character takes five columns and an empty one after it, with one more empty column at
    // the left: two characters make 13 dots, or 104 pixels. The height of 10 dots is eight rows
    // with an empty one above and below.
    const int dotsWide = 6 * static_cast<int>(characters.size()) + 1;
    QImage image(dotsWide * pitch, 10 * pitch, QImage::Format_RGB32);
    image.fill(display::kPanel);
    for (std::size_t character = 0; character < characters.size(); ++character) {
        for (int column = 0; column < 5; ++column) {
            for (int row = 0; row < 8; ++row) {
                const int left = (1 + 6 * static_cast<int>(character) + column) * pitch;
                const int top = (1 + row) * pitch;
                for (int y = 0; y < pitch; ++y) {
                    for (int x = 0; x < pitch; ++x) {
                        if (!characters[character]) {
                            const int cellX = column * pitch + x;
                            const int cellY = row * pitch + y;
                            // Diagonals counted from the cell's corner. They cross the whole cell,
                            // the corners between LEDs included, so a missing glyph cannot be
                            // taken for one with all dots off.
                            if ((cellX + cellY) % pitch == 0)
                                image.setPixelColor(left + x, top + y, display::kHatch);
                        } else if (kLed8[y][x] == '#') {
                            const bool lit = characters[character]->Cell(column * 8 + row);
                            image.setPixelColor(left + x, top + y, lit ? display::kLit : display::kUnlit);
                        }
                    }
                }
            }
        }
    }
    return image;
}

TEST_F(GlyphEditingTest, TheTextPreviewShowsABPixelForPixel)
{
    // Generating A for the second time asks first, because the name is already at offset 0;
    // without an answer waiting, the modal box would hold the test.
    ModalBoxes boxes({QString::fromUtf8("Áno")});  // A again, further on: generated all the same
    Generate(Letter("B"), "A");  // an older glyph named A: the latest one counts
    Generate(Letter("A"), "A2");
    Generate(Letter("A"), "A");
    Generate(Letter("B"), "B");

    OverviewWindow* overview = OpenOverview();
    // ExpectedDisplay draws at a pitch of 8 only, so the preview has to be set to the same.
    overview->findChild<QSpinBox*>("SpinBox_bod")->setValue(8);
    QLineEdit* text = overview->findChild<QLineEdit*>("Edit_skusobny_text");
    text->setFocus();
    QTest::keyClicks(text, "AB");
    const QImage picture = overview->Preview()->Picture();
    const QImage expected = ExpectedDisplay({Letter("A"), Letter("B")});
    // The size is asserted first, because the loop below reads both images at the same
    // coordinates. Comparing pixel by pixel names the first one that differs.
    ASSERT_EQ(picture.size(), QSize(13 * 8, 10 * 8));
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), expected.pixel(x, y)) << "pixel " << x << ", " << y;
    }

    // A character without a glyph is a hatched cell; a glyph taken back leaves the text at once.
    QTest::keyClicks(text, "?");
    // Deletes the last glyph, B. Its character and the question mark then have no glyph, so A is
    // followed by two hatched cells.
    Click("Button_zmaz");
    const QImage withoutB = overview->Preview()->Picture();
    // QImage compares unequal when the formats differ, so the expected image is brought to the
    // picture's format first.
    EXPECT_EQ(withoutB, ExpectedDisplay({Letter("A"), std::nullopt, std::nullopt}).convertToFormat(withoutB.format()));

    QTest::mouseClick(overview->findChild<QPushButton*>("Button_kopiruj_obrazok"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(withoutB.format()), withoutB);
}

// A message box as "Generuj" showed it, and how it was answered.
struct AskedBox {
    QString text;
    QStringList buttons;  // without their "&", sorted
    QString defaultButton;
    QString escapeButton;
};

// Answers the next message box while it lives: Enter (its default button), Escape, or a click
// on the button of that text; records what the box offered.
class NextBox : public QObject {
public:
    // These two stand for keys. Any other answer is taken as the text of a button, written without
    // its "&".
    static constexpr const char* kEnter = "<Enter>";
    static constexpr const char* kEscape = "<Escape>";

    // Build it before the click that opens the box. That click returns only when the box closes,
    // and meanwhile the timer goes on firing in the box's own event loop. Each further box gets
    // the same answer and another entry in Asked(), so a size of 1 means exactly one box came.
    explicit NextBox(QString answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, &NextBox::Poll);
        m_timer.start(5);
    }
    const std::vector<AskedBox>& Asked() const { return m_asked; }

private:
    // A box may have no default or escape button; the null pointer then gives an empty string
    // instead of being followed.
    static QString Plain(const QAbstractButton* button) { return button ? button->text().remove('&') : QString(); }

    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer fires every 5 ms and may come again before the answer has closed the box;
        // without the last test the same box would be recorded twice.
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        AskedBox asked{box->text(), {}, Plain(box->defaultButton()), Plain(box->escapeButton())};
        QAbstractButton* click = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            asked.buttons << Plain(button);
            if (Plain(button) == m_answer)
                click = button;
        }
        // In the order of their names: the style decides where each stands.
        asked.buttons.sort();
        m_asked.push_back(asked);
        // Answered from the event loop, after Poll has returned and the record is stored. The box
        // is the context of the call, so nothing runs if it is destroyed first. When no button has
        // the wanted text the box is rejected, so the test fails on its checks instead of hanging.
        QTimer::singleShot(0, box, [box, click, answer = m_answer] {
            if (answer == kEnter)
                QTest::keyClick(box, Qt::Key_Return);
            else if (answer == kEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (click)
                QTest::mouseClick(click, Qt::LeftButton);
            else
                box->reject();
        });
    }

    QString m_answer;
    QTimer m_timer;
    // A QPointer turns null when its box is destroyed, so a later box at the same address is not
    // mistaken for the one already answered.
    QPointer<QMessageBox> m_answered;
    std::vector<AskedBox> m_asked;
};

// The pair saved and assembled by gpasm in the computed-jump program.
test::AssembledProgram Assemble(const EditorState& state, const TempFolder& folder)
{
    // Both listings and the main program have to be on disk before gpasm starts; main.asm names
    // the two files that SaveListings writes, font.kod and font.kod.off.
    SaveListings(state, folder / "font.kod");
    WriteBytes(folder / "main.asm", ComputedJumpProgram("font.kod.off", "font.kod"));
    return AssembleWithGpasm(folder.Path());
}

// In the order of the answers array in the test below, which is indexed by this value.
enum class PickedAnswer { Enter, Replace, AddNew, Cancel, Escape };

struct PickedCase {
    const char* what;
    PickedAnswer answer;
};

class GenerateOnPickedGlyphTest : public GlyphEditingTest, public testing::WithParamInterface<PickedCase> {};

// A glyph picked up, two dots changed, "Generuj": the question, and what each answer does.
TEST_P(GenerateOnPickedGlyphTest, AsksAndDoesWhatTheAnswerSays)
{
    GenerateABC();
    DoubleClickLine("MemoKod", 7 + 3);  // B
    ASSERT_TRUE(window->PickedGlyph());
    ClickCell(0);
    ClickCell(39);
    GlyphPattern corrected = Letter("B");
    corrected.SetCell(0, false);
    corrected.SetCell(39, true);
    // Taken after the pick-up and the two dots, so any difference later is the work of the answer
    // alone.
    const Text codeBefore = window->State().CodeListing().GetText();
    const Text offsetsBefore = window->State().OffsetListing().GetText();
    const int steps = window->History().count();

    const char* answers[] = {NextBox::kEnter, "Nahradiť", "Pridať nový", "Zrušiť", NextBox::kEscape};
    NextBox box(QString::fromUtf8(answers[static_cast<int>(GetParam().answer)]));
    Click("Button_generuj");

    ASSERT_EQ(box.Asked().size(), 1u) << "one question";
    const AskedBox& asked = box.Asked()[0];
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("„B“"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("offset 5"))) << asked.text.toStdString();
    // NextBox sorts the buttons by text, so this is the order of the alphabet, not the order on
    // screen.
    EXPECT_EQ(asked.buttons, QStringList({QString::fromUtf8("Nahradiť"), QString::fromUtf8("Pridať nový"),
                                          QString::fromUtf8("Zrušiť")}));
    EXPECT_EQ(asked.defaultButton, QString::fromUtf8("Nahradiť"));
    EXPECT_EQ(asked.escapeButton, QString::fromUtf8("Zrušiť"));
    EXPECT_EQ(BytesOf(GridPattern()), BytesOf(corrected)) << "the drawing stays whatever the answer";

    // Assembled after every answer, but judged in each case: the pair has to assemble unless a
    // second B was added.
    const test::AssembledProgram program = Assemble(window->State(), folder);
    switch (GetParam().answer) {
    case PickedAnswer::Enter:
    case PickedAnswer::Replace: {
        // The same as "Nahraď znak": B takes the drawing in its place, one step, and gpasm
        // takes the pair.
        EditorHarness direct;
        direct.Generate(Letter("A"), "A");
        direct.Generate(corrected, "B");
        direct.Generate(Letter("C"), "C");
        EXPECT_EQ(window->State().CodeListing().GetText(), direct.state.CodeListing().GetText());
        // A replaced glyph keeps its name and its start, so its line in the offset listing must
        // not change at all.
        EXPECT_EQ(window->State().OffsetListing().GetText(), offsetsBefore);
        EXPECT_EQ(OffsetField(), "15");
        EXPECT_EQ(window->History().count(), steps + 1);
        EXPECT_EQ(window->History().undoText(), QString::fromUtf8("Nahraď znak B"));
        ASSERT_EQ(program.exitCode, 0) << program.messages;
        EXPECT_EQ(program.symbols.at("OFFSET_B"), 5u);
        // The five words from offset 5 on carry B's columns in their low bytes, so the corrected
        // dots are followed into the assembled program.
        for (int column = 0; column < GlyphPattern::kColumns; ++column)
            EXPECT_EQ(program.words.at(kTableStart + 5 + static_cast<std::uint32_t>(column)),
                      0x3400 | corrected.ColumnByte(column))
                << column;
        break;
    }
    case PickedAnswer::AddNew:
        // What the user asked for: a second B at 15, which gpasm refuses.
        EXPECT_EQ(ViewLines("MemoOffset").size(), 4);
        // The new B starts where C ended, at 15, while the old one stays at 5. OFFSET_B then has
        // two values, and the next glyph would go to 20.
        EXPECT_EQ(ViewLines("MemoOffset").back(), "OFFSET_B   EQU   0x0F  ;15");
        EXPECT_EQ(OffsetField(), "20");
        EXPECT_NE(program.exitCode, 0);
        EXPECT_NE(program.messages.find("116"), std::string::npos) << program.messages;
        break;
    case PickedAnswer::Cancel:
    // Escape has to act as the cancel button does: no line, no step and no offset may change.
    case PickedAnswer::Escape:
        EXPECT_EQ(window->State().CodeListing().GetText(), codeBefore);
        EXPECT_EQ(window->State().OffsetListing().GetText(), offsetsBefore);
        EXPECT_EQ(window->History().count(), steps);
        EXPECT_EQ(OffsetField(), "15");
        EXPECT_EQ(program.exitCode, 0) << program.messages;
        break;
    }
}

// Replacing and cancelling are each tried by key and by button. The text in `what` becomes the end
// of the test's name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachAnswer, GenerateOnPickedGlyphTest,
                         testing::Values(PickedCase{"EnterReplaces", PickedAnswer::Enter},
                                         PickedCase{"Replace", PickedAnswer::Replace},
                                         PickedCase{"AddNew", PickedAnswer::AddNew},
                                         PickedCase{"Cancel", PickedAnswer::Cancel},
                                         PickedCase{"EscapeCancels", PickedAnswer::Escape}),
                         [](const testing::TestParamInfo<PickedCase>& info) { return info.param.what; });

// The picked glyph is the last one: "Generuj" would refuse to repeat it, so only "Nahradiť"
// and "Zrušiť" are offered.
TEST_F(GlyphEditingTest, GenerateOnThePickedLastGlyphOffersToReplaceIt)
{
    GenerateABC();
    DoubleClickLine("MemoKod", 14 + 2);  // C
    ClickCell(20);
    GlyphPattern corrected = Letter("C");
    corrected.SetCell(20, !corrected.Cell(20));
    NextBox box(NextBox::kEnter);
    Click("Button_generuj");
    ASSERT_EQ(box.Asked().size(), 1u);
    EXPECT_EQ(box.Asked()[0].buttons, QStringList({QString::fromUtf8("Nahradiť"), QString::fromUtf8("Zrušiť")}));
    EXPECT_EQ(box.Asked()[0].defaultButton, QString::fromUtf8("Nahradiť"));
    EXPECT_EQ(ViewLines("MemoOffset").size(), 3);
    // With no gaps in the listing the parts are the glyphs themselves, so part 2 is C.
    EXPECT_EQ(window->CodeGlyphs().Part(2).glyph->bytes, BytesOf(corrected));
}

// One answer to the question about a used name: `generated` tells whether the listing should grow
// from three glyphs to four.
struct UsedNameCase {
    const char* what;
    const char* answer;
    bool generated;
};

class GenerateUsedNameTest : public GlyphEditingTest, public testing::WithParamInterface<UsedNameCase> {};

// A name further back, with no pick-up of it (here B is picked up, A typed): the question of
// names that will not assemble, "Nie" the default.
TEST_P(GenerateUsedNameTest, AsksWhetherToGenerateANameThatWillNotAssemble)
{
    GenerateABC();
    DoubleClickLine("MemoKod", 7 + 3);  // B
    TypeInto("Edit_znak", "A");
    NextBox box(QString::fromUtf8(GetParam().answer));
    Click("Button_generuj");
    ASSERT_EQ(box.Asked().size(), 1u);
    EXPECT_EQ(box.Asked()[0].text,
              QString::fromUtf8("Znak s názvom „A“ už je vo výpise na offsete 0: OFFSET_A by bol definovaný dvakrát "
                                "a nebude fungovať v assembleri. Generovať aj tak?"));
    // Sorted by character code, which puts N before the accented capital.
    EXPECT_EQ(box.Asked()[0].buttons, QStringList({QString::fromUtf8("Nie"), QString::fromUtf8("Áno")}));
    EXPECT_EQ(box.Asked()[0].defaultButton, QString::fromUtf8("Nie"));
    EXPECT_EQ(ViewLines("MemoOffset").size(), GetParam().generated ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, GenerateUsedNameTest,
                         testing::Values(UsedNameCase{"EnterKeepsTheListing", NextBox::kEnter, false},
                                         UsedNameCase{"NoKeepsTheListing", "Nie", false},
                                         UsedNameCase{"YesGenerates", "Áno", true}),
                         [](const testing::TestParamInfo<UsedNameCase>& info) { return info.param.what; });

// The same name at the same offset assembles (the second EQU agrees with the first), and a
// new name asks nothing.
TEST_F(GlyphEditingTest, GenerateAsksNothingForANameThatAssembles)
{
    GenerateABC();
    // No box is expected. Should one come, it is recorded and closed with Escape, so the test
    // fails at the check below rather than waiting for ever.
    NextBox box(NextBox::kEscape);
    // The typed offset puts the second A at 0, where the first one is, and D follows at 5.
    TypeInto("Edit_offset", "0");
    Generate(Letter("B"), "A");
    Generate(Letter("A"), "D");
    EXPECT_TRUE(box.Asked().empty());
    EXPECT_EQ(ViewLines("MemoOffset").size(), 5);
    const test::AssembledProgram program = Assemble(window->State(), folder);
    EXPECT_EQ(program.exitCode, 0) << program.messages;
}

// The overview opens whole on the editor's screen, the test text below the glyphs included;
// also registered on an X server of 1600 x 1000 at scale factor 2, whose 800 x 500 is less
// than the overview's own size.
class OverviewScreenTest : public GlyphEditingTest {};

TEST_F(OverviewScreenTest, TheOverviewFitsTheScreenItOpensOn)
{
    GenerateABC();
    OverviewWindow* overview = OpenOverview();
    const QRect room = window->screen()->availableGeometry();
    const std::string where = "a screen of " + std::to_string(room.width()) + " x " + std::to_string(room.height());
    // The room was measured on the editor's screen, so the comparisons below mean something only
    // if the overview opened on that same screen.
    ASSERT_EQ(overview->screen(), window->screen());
    // frameGeometry takes in the title bar and borders, which have to fit as well.
    EXPECT_TRUE(room.contains(overview->frameGeometry())) << where;
    auto* text = overview->findChild<QWidget*>("ScrollArea_skusobny_text");
    ASSERT_NE(text, nullptr);
    // Mapped to global coordinates, those of availableGeometry; the widget's own position is
    // relative to its parent.
    const QRect shown(text->mapToGlobal(QPoint(0, 0)), text->size());
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(room.contains(shown)) << where;
    EXPECT_GT(overview->List()->viewport()->height(), 0) << "the glyphs keep some room";
}

// Each character of the text gets the latest glyph whose name stands for it, by the one table
// of character names: the character as one byte of Windows-1250 or the import's name for it.
TEST(GlyphsForTextTest, EachCharacterTakesTheLatestGlyphWhoseNameStandsForIt)
{
    const char* const names[] = {
        "A",       " ",     "SPACE",   "c_caron", "\xE8" /* č */, "U20AC", "\x80" /* € */, "A_2",
        "U0041" /* not the import's name of A */,  "SPACE_2", "space",   "Z",     "c_caron",
    };
    LineList code;
    std::int32_t offset = 0;
    std::vector<GlyphBytes> drawn;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        GlyphPattern pattern;
        // One dot for each name, at the cell of its index, so the bytes shown tell which of the 13
        // glyphs was taken.
        pattern.SetCell(static_cast<int>(i), true);  // every glyph its own drawing
        const GeneratedGlyph lines = GenerateListingLines(pattern, names[i], offset);
        for (const Text& line : lines.codeLines)
            code.Append(line);
        offset = lines.nextOffset;
        drawn.push_back(BytesOf(pattern));
    }
    const GlyphReader reader(code);
    // Every name has to be read as a glyph, the space and the single high bytes too; one that was
    // not would shift the indexes into `drawn`.
    ASSERT_EQ(reader.GlyphCount(), std::size(names));
    const QString text = QString::fromUtf8("A č€xZ Ač");
    const std::vector<DisplayCharacter> shown = GlyphsForText(reader, text);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(text.size()));
    // The same by the rule itself, glyph by glyph from the end.
    for (int i = 0; i < text.size(); ++i) {
        std::optional<GlyphBytes> expected;
        // Runs from the last glyph to the first and stops at the first match. The comparison is
        // made before the decrement, so index 0 is still tried and the unsigned counter does no
        // harm below it.
        for (std::size_t glyph = std::size(names); glyph-- > 0 && !expected;) {
            if (CharacterOfGlyphName(names[glyph]) == static_cast<char32_t>(text[i].unicode()))
                expected = drawn[glyph];
        }
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], expected) << "character " << i;
    }
    // The loop above uses CharacterOfGlyphName itself and would go along with a mistake in it;
    // these fixed indexes do not. SPACE_2 and "space" come later than SPACE, yet index 2 is
    // expected, so neither stands for the space.
    EXPECT_EQ(shown[1], drawn[2]) << "the space by SPACE, the later of \" \" and SPACE";
    EXPECT_EQ(shown[2], drawn[12]) << "č by the latest c_caron";
    EXPECT_EQ(shown[3], drawn[6]) << "€ by its byte, later than U20AC";
    EXPECT_EQ(shown[4], std::nullopt) << "x has no glyph";
    EXPECT_EQ(shown[0], drawn[0]) << "A_2 and U0041 stand for no character";
}

}  // namespace
}  // namespace pemra::test
