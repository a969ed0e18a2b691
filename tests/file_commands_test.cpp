/*
 * Drives the editor's window the way a user would, saving and loading a pair of files, a code
 * listing and its ".off" offset listing, and checks the bytes on disk, the two listings, the
 * offset field and the message boxes. A test first makes a ModalBoxes with the answers it will
 * need, then arms the reply to the next file dialog, and only then clicks the button that opens
 * it. The reply runs while the dialog is up and leaves a snapshot in the fixture, which the test
 * reads after the click. Failed and cancelled commands are checked for what must stay as it was:
 * the listings, the offset and the unsaved state.
 */
#include "modal_boxes.h"
#include "pair_paths.h"
#include "temp_folder.h"
#include "test_patterns.h"
#include "window_driver.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTextBlock>

#include <cstring>
#include <random>
#include <sys/stat.h>
#include <QFileDialog>
#include <QTest>

namespace pemra::test {
namespace {

// State of a file dialog as it opened, copied out because the tests look at it after the dialog
// has been answered.
struct SeenDialog {
    QString name;
    QStringList nameFilters;
    QString defaultSuffix;
    QString directory;
    QStringList selected;
};

// Fixture holding the folder the test's files live in and the record of the dialogs met. Tests
// call AnswerFileDialog again before every click that opens another dialog.
class FileCommandsTest : public WindowTest {
protected:
    // Answers the next file dialog with the given file, or cancels it for an empty name.
    void AnswerFileDialog(ModalBoxes& boxes, const QString& typed)
    {
        // The handler runs after this method has returned, so the name is captured by value; a
        // reference to a temporary such as InFolder("font") would dangle by then.
        boxes.OnOtherDialog([this, typed](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A fatal assertion inside the lambda leaves the lambda alone: the test is marked
            // failed, but its body goes on.
            ASSERT_NE(dialog, nullptr);
            // Taken before any key or folder change, so the directory and selection are those the
            // editor chose and not those set below.
            dialogs.push_back({dialog->objectName(), dialog->nameFilters(), dialog->defaultSuffix(),
                               dialog->directory().absolutePath(), dialog->selectedFiles()});
            if (typed.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // The user goes to the folder, then types the file's name and presses Enter.
            const QFileInfo file(typed);
            // A bare name leaves the dialog in the folder it opened in. The replace test relies on
            // this: typing "font.kod" reaches the earlier file because the dialog starts in that
            // file's folder.
            if (file.isAbsolute())
                dialog->setDirectory(file.absolutePath());
            // This is the object name inside Qt's own dialog; a native platform dialog has no such
            // child and would fail here.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // The dialog may open with a file already selected, and the typed keys would be added
            // to its name.
            name->clear();
            QTest::keyClicks(name, file.fileName());
            QTest::keyClick(name, Qt::Key_Return);
            // An accepted dialog hides itself, so one still visible has refused the name.
            EXPECT_FALSE(dialog->isVisible()) << "the dialog did not take " << typed.toStdString();
        });
    }

    QString InFolder(const char* name) const { return QString::fromStdString((folder / name).string()); }

    TempFolder folder;
    // In order of opening. Tests assert the size before they index it.
    std::vector<SeenDialog> dialogs;
};

TEST_F(FileCommandsTest, SavingThroughTheDialogWritesThePair)
{
    ModalBoxes boxes;
    DrawPattern(LetterA());
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    ASSERT_TRUE(window->HasUnsavedGlyphs());

    // Typed without a suffix: the file on disk must still be "font.kod", which takes the dialog's
    // default suffix.
    AnswerFileDialog(boxes, InFolder("font"));
    Click("Button_do_suboru");

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].name, "SaveDialog1");
    EXPECT_EQ(dialogs[0].nameFilters, QStringList{QString::fromUtf8("Kódy znakov (*.kod)")});
    EXPECT_EQ(dialogs[0].defaultSuffix, "kod");
    EXPECT_EQ(dialogs[0].directory, DocumentsFolder()) << "the first use starts in the documents folder";
    // Five columns give five bytes at offsets 0 to 4, the number after the semicolon. The outer
    // columns of the letter are 0x7E, 0111 1110, and the inner three 0x11. Line ends are CR LF,
    // and a line holding one space closes the glyph.
    EXPECT_EQ(ReadBytes(folder / "font.kod"), " ;znak A   offset = 0\r\n"
                                              "        RETLW 0x7E  ;0  0111 1110\r\n"
                                              "        RETLW 0x11  ;1  0001 0001\r\n"
                                              "        RETLW 0x11  ;2  0001 0001\r\n"
                                              "        RETLW 0x11  ;3  0001 0001\r\n"
                                              "        RETLW 0x7E  ;4  0111 1110\r\n"
                                              " \r\n");
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\n");
    EXPECT_FALSE(window->HasUnsavedGlyphs());
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(FileCommandsTest, TheSaveDialogStartsFromTheLastFileAndAsksBeforeReplacing)
{
    // The single answer is for the replace question of the second save; the first save meets no
    // existing file.
    ModalBoxes boxes({QString::fromUtf8("&Áno")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_do_suboru");
    TypeInto("Edit_znak", "B");
    Click("Button_generuj");

    AnswerFileDialog(boxes, "font.kod");
    Click("Button_do_suboru");

    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].directory, QString::fromStdString(folder.Path().string()));
    EXPECT_EQ(dialogs[1].selected, QStringList{InFolder("font.kod")});
    ASSERT_EQ(boxes.Seen().size(), 1u) << "the replace question";
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString::fromUtf8("„font.kod“")));
    // Saving replaces both files, so the question has to name the offset file too, although the
    // user picked just the code file.
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString::fromUtf8("„font.kod.off“")));
    // The second save writes the whole listing again. B starts at 5 because A took bytes 0 to 4.
    EXPECT_EQ(ReadBytes(folder / "font.kod.off"), "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_B   EQU   0x05  ;5\r\n");
}

TEST_F(FileCommandsTest, LoadingThroughTheDialogShowsThePairAndTheNextOffset)
{
    ModalBoxes boxes;
    // The lone byte 0xE8 is not valid UTF-8; it must be read in a single-byte code page, where it
    // is "č". The space after it also ends the hexadecimal escape in the literal.
    WriteBytes(folder / "font.kod", " ;znak A   offset = 0\r\n        RETLW 0x7E  ;0  0111 1110\r\n ;znak \xE8   offset = 5\r\n");
    WriteBytes(folder / "font.kod.off", "OFFSET_A   EQU   0x00  ;0\r\nOFFSET_\xE8   EQU   0x05  ;5\r\n");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].name, "OpenDialog1");
    EXPECT_EQ(dialogs[0].nameFilters, QStringList{QString::fromUtf8("Kódy znakov (*.kod)")});
    EXPECT_EQ(ViewLines("MemoKod"),
              (QStringList{" ;znak A   offset = 0", "        RETLW 0x7E  ;0  0111 1110",
                           QString::fromUtf8(" ;znak č   offset = 5")}));
    EXPECT_EQ(ViewLines("MemoOffset"),
              (QStringList{"OFFSET_A   EQU   0x00  ;0", QString::fromUtf8("OFFSET_č   EQU   0x05  ;5")}));
    // The last offset line says 5 and a glyph takes five bytes, so the next is 5 + 5 = 10. The
    // code file holds one byte line, so counting those would not give 10.
    EXPECT_EQ(OffsetField(), "10");
    EXPECT_FALSE(window->HasUnsavedGlyphs());
    EXPECT_TRUE(boxes.Seen().empty());

    TypeInto("Edit_znak", "B");
    Click("Button_generuj");
    EXPECT_EQ(ViewLines("MemoOffset").back(), "OFFSET_B   EQU   0x0A  ;10");
}

TEST_F(FileCommandsTest, LoadingTheOffsetTheFieldShowsWarnsNoMore)
{
    ModalBoxes boxes;
    TypeInto("Edit_offset", "260");
    // Typing 260 has brought up one box already; the count must stay at one through the load.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    // The last glyph at 255 makes the next offset 255 + 5 = 260, the very number the field shows,
    // so the load brings no change to warn about.
    WriteBytes(folder / "font.kod", " ;znak Z   offset = 255\r\n");
    WriteBytes(folder / "font.kod.off", "OFFSET_Z   EQU   0xFF  ;255\r\n");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");
    EXPECT_EQ(OffsetField(), "260");
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

TEST_F(FileCommandsTest, AFailedLoadEndsInTheErrorBoxAndChangesNothing)
{
    ModalBoxes boxes({QString::fromUtf8("&Neukladať")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    // The code file exists but its offset file does not, so the load fails on the second half of
    // the pair. Showing the half that could be read would lose the glyph on screen.
    WriteBytes(folder / "font.kod", "new code\r\n");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");

    ASSERT_EQ(boxes.Seen().size(), 2u) << "the unsaved-glyphs question, then the error";
    EXPECT_EQ(boxes.Seen()[1].text,
              "Cannot open file \"" + InFolder("font.kod.off") + "\". No such file or directory.");
    EXPECT_EQ(boxes.Seen()[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.Seen()[1].title, "Pemra Radi Editor");
    // The generated glyph's seven lines: its heading, five bytes and the closing line.
    EXPECT_EQ(ViewLines("MemoKod").size(), 7);
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_TRUE(window->HasUnsavedGlyphs());
}

TEST_F(FileCommandsTest, AFailedSaveEndsInTheErrorBox)
{
    ModalBoxes boxes;
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    // A folder holding the offset file's name makes that half impossible to write, while the code
    // file's name is free.
    QDir(QString::fromStdString(folder.Path().string())).mkdir("taken.kod.off");
    AnswerFileDialog(boxes, InFolder("taken.kod"));
    Click("Button_do_suboru");

    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, "Cannot create file \"" + InFolder("taken.kod.off") + "\". Is a directory.");
    // A failed save must not leave half a pair behind.
    EXPECT_FALSE(QFile::exists(InFolder("taken.kod")));
    EXPECT_TRUE(window->HasUnsavedGlyphs());
}

TEST_F(FileCommandsTest, CancellingEitherDialogDoesNothing)
{
    ModalBoxes boxes({QString::fromUtf8("&Neukladať")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");
    AnswerFileDialog(boxes, "");
    Click("Button_do_suboru");
    AnswerFileDialog(boxes, "");
    Click("Button_zo_suboru");
    // Loading opens its dialog after the unsaved-glyphs question has been answered, so both
    // dialogs were seen.
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(ViewLines("MemoKod").size(), 7);
    EXPECT_EQ(OffsetField(), "5");
    EXPECT_TRUE(window->HasUnsavedGlyphs());
    ASSERT_EQ(boxes.Seen().size(), 1u) << "only the unsaved-glyphs question before loading";
    EXPECT_EQ(boxes.Seen()[0].buttons.size(), 3);
}

// Files a user may pick by mistake: the listings already on screen survive every refusal.
TEST_F(FileCommandsTest, BadFilesNeverCostTheListingsOnScreen)
{
    // Each load first asks about the unsaved glyph; the answer lets it go on.
    ModalBoxes boxes({QString::fromUtf8("&Neukladať"), QString(), QString::fromUtf8("&Neukladať")});
    TypeInto("Edit_znak", "A");
    Click("Button_generuj");

    std::string random(50 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes on every run.
    std::mt19937_64 generator(7);
    // The size is a multiple of 8, so whole words fill the string to its end.
    for (std::size_t i = 0; i + 8 <= random.size(); i += 8) {
        const std::uint64_t word = generator();
        std::memcpy(random.data() + i, &word, 8);
    }
    WriteBytes(folder / "random.kod", random);
    WriteBytes(folder / "random.kod.off", random);
    random.clear();
    // Opening a pipe for reading normally waits for a writer, and there is none here: a load that
    // did not refuse it could hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.kod").c_str(), 0600), 0);

    struct Refused {
        const char* file;
        QString reason;
    };
    const Refused refusals[] = {{"random.kod", "File too large"}, {"pipe.kod", "Not a regular file"}};
    for (const Refused& refused : refusals) {
        AnswerFileDialog(boxes, InFolder(refused.file));
        Click("Button_zo_suboru");
        ASSERT_FALSE(boxes.Seen().empty()) << refused.file;
        // The last box is the error; the question about the unsaved glyph came before it.
        EXPECT_EQ(boxes.Seen().back().text,
                  "Cannot open file \"" + InFolder(refused.file) + "\". " + refused.reason + ".");
        EXPECT_EQ(ViewLines("MemoKod").size(), 7) << refused.file;
        EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"}) << refused.file;
        EXPECT_EQ(OffsetField(), "5");
    }
    EXPECT_TRUE(window->HasUnsavedGlyphs());
}

TEST_F(FileCommandsTest, AFileOfOneHugeLineLoadsAndSavesBackWhole)
{
    ModalBoxes boxes;
    const std::string line(10 * 1024 * 1024, 'x');
    WriteBytes(folder / "long.kod", line);
    WriteBytes(folder / "long.kod.off", std::string(10 * 1024 * 1024, '\0'));
    AnswerFileDialog(boxes, InFolder("long.kod"));
    Click("Button_zo_suboru");

    // The NUL bytes hold no ";", so the number text is empty.
    EXPECT_EQ(boxes.Texts(), QStringList{"'' is not a valid integer value."});
    // The view cuts a long line to 1000 characters and an ellipsis.
    EXPECT_EQ(ViewLines("MemoKod"), QStringList{QString(1000, 'x') + QChar(0x2026)});
    ASSERT_EQ(ViewLines("MemoOffset").size(), 1);
    // NUL characters are shown as the visible symbol U+2400.
    EXPECT_EQ(ViewLines("MemoOffset").constFirst(), QString(1000, QChar(0x2400)) + QChar(0x2026));
    EXPECT_EQ(OffsetField(), "0");

    AnswerFileDialog(boxes, InFolder("copy.kod"));
    Click("Button_do_suboru");
    // The cut is for display alone: the saved copy has all 10 MiB, without the ellipsis.
    EXPECT_EQ(ReadBytes(folder / "copy.kod"), line);
}

// A pair whose offset file is older than its code file loads, and says so before the offset.
TEST_F(FileCommandsTest, AMismatchedPairLoadsWithANoticeNamingTheStaleFile)
{
    ModalBoxes boxes;
    std::string code, offsets;
    for (int glyph = 0; glyph < 10; ++glyph) {
        const std::string offset = std::to_string(5 * glyph);
        code += " ;znak G" + std::to_string(glyph) + "   offset = " + offset + "\r\n \r\n";
        // Both lines say 0x00 in hexadecimal and differ in the number after the semicolon, 0 and
        // 5, so the offset expected below can come from that number alone.
        if (glyph < 2)
            offsets += "OFFSET_G" + std::to_string(glyph) + "   EQU   0x00  ;" + offset + "\r\n";
    }
    WriteBytes(folder / "font.kod", code);
    WriteBytes(folder / "font.kod.off", offsets);
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");

    ASSERT_EQ(boxes.Seen().size(), 1u);
    // A notice carries no icon, unlike the critical box of a failed load.
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::NoIcon);
    const QString text = boxes.Seen()[0].text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("Kódový súbor má 10 znakov, súbor offsetov 2 znaky."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Zastaraný sa zdá súbor offsetov"))) << text.toStdString();
    // Ten glyphs of two lines, a heading and a closing line.
    EXPECT_EQ(ViewLines("MemoKod").size(), 20);
    // 5 + 5 from the second offset line; the code file's last glyph, at 45, would have given 50.
    EXPECT_EQ(OffsetField(), "10") << "the running offset still comes from the offset file";
}

// What an interrupted save left is reported before the pair shows.
TEST_F(FileCommandsTest, ADamagedRecordOfAnInterruptedSaveIsReportedAndThePairLoads)
{
    ModalBoxes boxes;
    WriteBytes(folder / "font.kod", " ;znak A   offset = 0\r\n");
    WriteBytes(folder / "font.kod.off", "OFFSET_A   EQU   0x00  ;0\r\n");
    // The record's path comes from the same pair resolution the program's code offers, so the test
    // does not spell out its name.
    WriteBytes(ResolvePair(folder / "font.kod").Record(), "not a record");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");

    EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8("Záznam o prerušenom ukladaní tejto dvojice súborov je "
                                                           "poškodený; editor ho odstránil a súbory nechal tak, ako sú!!!")});
    EXPECT_EQ(ViewLines("MemoOffset"), QStringList{"OFFSET_A   EQU   0x00  ;0"});
    EXPECT_EQ(OffsetField(), "5");
    // The message says the record was removed, and this holds it to that.
    EXPECT_FALSE(std::filesystem::exists(ResolvePair(folder / "font.kod").Record()));
}

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

TEST_F(FileCommandsTest, TheStatusLineFollowsALoadAndNamesTheFileSavedOrLoaded)
{
    ModalBoxes boxes;
    // Two glyphs, the second with bytes past 255.
    WriteBytes(folder / "font.kod", " ;znak A   offset = 250\r\n"
                                    "        RETLW 0x00  ;250  0000 0000\r\n"
                                    " ;znak B   offset = 255\r\n"
                                    "        RETLW 0x00  ;255  0000 0000\r\n"
                                    "        RETLW 0x00  ;256  0000 0000\r\n");
    WriteBytes(folder / "font.kod.off", "OFFSET_A   EQU   0xFA  ;250\r\nOFFSET_B   EQU   0xFF  ;255\r\n");
    AnswerFileDialog(boxes, InFolder("font.kod"));
    Click("Button_zo_suboru");
    auto* counts = Find<QLabel>("StatusCounts");
    auto* past = Find<QLabel>("StatusPastLimit");
    // Bytes are counted from the three byte lines, not from the offsets: A has one line although B
    // starts five further on.
    EXPECT_EQ(counts->text(), QString::fromUtf8("Znakov: 2   Bajtov: 3   Do 255 zostáva: 0"));
    // The byte at 255 is still within the limit; the one at 256 is past it.
    EXPECT_EQ(past->text(), QString::fromUtf8("1 bajt za hranicou 255"));
    EXPECT_TRUE(past->isVisible());
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8("Načítané: font.kod"));
    // The name field knows the loaded names.
    TypeInto("Edit_znak", "A");
    // The name was never generated in this window, so the hint can know offset 250 only from the
    // loaded listing.
    EXPECT_TRUE(Find<QLineEdit>("Edit_znak")->toolTip().contains(QString::fromUtf8("na offsete 250")));

    AnswerFileDialog(boxes, InFolder("kopia.kod"));
    Click("Button_do_suboru");
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8("Uložené: kopia.kod"));
}

}  // namespace
}  // namespace pemra::test
