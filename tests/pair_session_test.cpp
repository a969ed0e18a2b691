// The pair session's policy without a window: the file dialogs, the questions and the boxes
// are answered by the test, the steps go to a real history.
#include "cp1250.h"
#include "edit_history.h"
#include "listing_files.h"
#include "pair_check.h"
#include "pair_session.h"
#include "recent_pairs.h"
#include "recovery_copy.h"
#include "step_commands.h"
#include "temp_folder.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace pemra::test {
namespace {

QString Native(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Runs the event loop as a modal box does while it is open, long enough for the recovery copy's
// timer to run out in it.
void StayOpenAsABox()
{
    QEventLoop box;
    // Twice the write delay, so a copy timer that is started just before the box opens still runs
    // out while the box is open.
    QTimer::singleShot(2 * RecoveryCopy::kWriteDelayMs, &box, &QEventLoop::quit);
    box.exec();
}

// The session gets its dialogs and questions as callbacks. Each callback records that it was
// called and returns the answer a test has put in a member beforehand, so a test sets the answers,
// calls the session and then reads the records.
class PairSessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recent pairs are kept in settings of the test's own.
        const QString config = Native(configFolder.Path());
        // Both formats are redirected before the session is made, since setPath has no effect on
        // QSettings objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        MakeSession();
    }

    // A fresh editor state with its history and session.
    void MakeSession()
    {
        // The old objects go in the reverse order of their making: the session was given the
        // history of steps, and steps was given the state, so neither may outlive what it refers
        // to.
        session.reset();
        steps.reset();
        state = std::make_unique<EditorState>(hooks);
        // The last argument runs a handler directly, so an exception from an undo or redo is not
        // collected in errors.
        steps = std::make_unique<StepCommands>(*state, &undo, &redo, [] {},
                                               [](const std::function<void()>& handler) { handler(); });
        PairSessionSides sides;
        // The file is read from the member when the dialog is asked for, so a test may change it
        // between two calls without making a new session.
        sides.chooseFileToOpen = [this] { return Chosen(fileToOpen); };
        sides.chooseFileToSave = [this] { return Chosen(fileToSave); };
        sides.recordStep = [this](const QString& text, const std::function<void()>& change) {
            steps->Record(text, change);
        };
        // Exceptions end up in the same list as the texts of showError. A test that finds errors
        // empty has therefore ruled out both.
        sides.runHandler = [this](const std::function<void()>& handler) {
            try {
                handler();
            } catch (const std::exception& error) {
                errors.push_back(error.what());
            }
        };
        // The offer is recorded before the answer is given, so a test can check what was offered
        // even when the answer is Later.
        sides.askRestoreWork = [this](const RecoveredWork& work, RecoveredEnd) {
            offered.push_back(work);
            return restoreAnswer;
        };
        sides.askAboutUnsavedGlyphs = [this](UnsavedGlyphsOccasion occasion, bool savesInPlace) {
            asked.push_back(occasion);
            askedInPlace.push_back(savesInPlace);
            return unsavedAnswer;
        };
        // The notice is recorded first and the event loop runs afterwards, so timers of the
        // session can fire before this call returns, as they would behind a modal box.
        sides.showNotice = [this](const QString& text) {
            notices << text;
            if (boxesStayOpen)
                StayOpenAsABoxAndLookAtTheCopy();
        };
        sides.showError = [this](const QString& text) { errors.push_back(text.toStdString()); };
        sides.askAboutChangedPair = [this](const QStringList& changed) {
            changedAsked.push_back(changed);
            return changedAnswer;
        };
        // The callbacks capture the fixture and look up its members when called. The history must
        // exist by now, which is why steps is made before the session.
        session = std::make_unique<PairSession>(*state, steps->History(), &recentMenu, Native(recoveryFolder.Path()),
                                                std::move(sides));
        // These connections end with the session that sends the signals, so making a new session
        // does not leave the old one reporting into the lists.
        QObject::connect(session.get(), &PairSession::Message, [this](const QString& text) { messages << text; });
        QObject::connect(session.get(), &PairSession::PairUsed, [this](const QString& codeFile) { used << codeFile; });
    }

    void StayOpenAsABoxAndLookAtTheCopy()
    {
        StayOpenAsABox();
        std::error_code error;
        // The error_code overload does not throw when there is no copy. Such a look is not
        // counted, so largestCopy stays 0 if no copy was ever found.
        const std::uintmax_t size = std::filesystem::file_size(session->Recovery().FilePath().toStdString(), error);
        if (!error)
            largestCopy = std::max(largestCopy, size);
    }

    QString Chosen(const std::optional<std::filesystem::path>& file)
    {
        // A cancelled dialog counts too: an unset file gives the empty string that stands for
        // cancelling, but the dialog was still shown. Opening and saving share this counter.
        ++dialogs;
        return file ? Native(*file) : QString();
    }

    // A pair of two glyphs saved in the folder, and a glyph of other work in the listings.
    std::filesystem::path SavedPairAndOtherWork()
    {
        const std::filesystem::path code = folder / "saved.kod";
        state->GenerateGlyph("A");
        state->GenerateGlyph("B");
        SaveListings(*state, code);
        // Emptying both listings and setting the offset back to 0 lets X start like the first
        // glyph of new work. The running offset is then 5, while the saved pair of two glyphs ends
        // at 10.
        state->CodeListing().Clear();
        state->OffsetListing().Clear();
        state->SetCurrentOffset(0);
        state->GenerateGlyph("X");
        return code;
    }

    // The editor state's hooks, for a test that drives the state as the window does.
    EditorHooks hooks;
    bool boxesStayOpen = false;  // the session's notices run the event loop as a box does
    std::uintmax_t largestCopy = 0;  // the recovery copy's largest size seen as a box closed
    // Three separate folders keep the settings, the recovery copies and the pairs apart, so a file
    // a test writes as a pair is never found as a copy to restore.
    TempFolder configFolder;
    TempFolder recoveryFolder;
    TempFolder folder;
    // Members are destroyed in reverse order, so the actions, the menu and the folders above
    // outlive the session and the steps that were given them.
    QAction undo;
    QAction redo;
    QMenu recentMenu;
    std::unique_ptr<EditorState> state;
    std::unique_ptr<StepCommands> steps;
    std::unique_ptr<PairSession> session;

    std::optional<std::filesystem::path> fileToOpen;
    std::optional<std::filesystem::path> fileToSave;
    // The default answers are the ones that leave everything as it is, so a test has to choose an
    // answer before a question can replace work or remove a copy.
    UnsavedGlyphsAnswer unsavedAnswer = UnsavedGlyphsAnswer::Cancel;
    RecoveryAnswer restoreAnswer = RecoveryAnswer::Later;
    ChangedPairAnswer changedAnswer = ChangedPairAnswer::Cancel;
    std::vector<QStringList> changedAsked;
    int dialogs = 0;
    std::vector<UnsavedGlyphsOccasion> asked;
    std::vector<bool> askedInPlace;  // whether each question's Uložiť would write the pair in place
    std::vector<RecoveredWork> offered;
    std::vector<std::string> errors;
    QStringList notices;
    QStringList messages;
    QStringList used;  // the pairs the dialogs were told to start beside
};

// One generated glyph adds one offset line, so the tests use the number of lines to tell which
// work is in the listings: two for the saved pair, one for X.
std::vector<std::string> OffsetLines(const EditorState& state)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < state.OffsetListing().Count(); ++i)
        lines.emplace_back(state.OffsetListing().Get(i));
    return lines;
}

// Each case loads the saved pair over the unsaved glyph X and checks that the one question was
// asked, which listings remain and whether X reached a file.
TEST_F(PairSessionTest, LoadingOverUnsavedWorkAsksFirstAndEachAnswerDoesItsOwn)
{
    struct Case {
        const char* what;
        UnsavedGlyphsAnswer answer;
        bool saveChosen;       // the save dialog gives a file
        bool loaded;           // the saved pair replaced the work
        bool workSaved;        // the work is in the file the save dialog gave
    };
    const Case cases[] = {
        {"Zrušiť changes nothing", UnsavedGlyphsAnswer::Cancel, true, false, false},
        {"Neukladať loads without saving", UnsavedGlyphsAnswer::Discard, true, true, false},
        {"Uložiť saves the work, then loads", UnsavedGlyphsAnswer::SaveFirst, true, true, true},
        {"Uložiť with the save dialog cancelled loads nothing", UnsavedGlyphsAnswer::SaveFirst, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeSession();
        asked.clear();
        const std::filesystem::path code = SavedPairAndOtherWork();
        // The distance from the start of the array is the index of the case, giving work0.kod to
        // work3.kod. The folder is shared by all cases, so with one common name a file saved by
        // one case would be found by the next.
        const std::filesystem::path work = folder / (std::string("work") + std::to_string(&c - cases) + ".kod");
        fileToOpen = code;
        fileToSave = c.saveChosen ? std::optional(work) : std::nullopt;
        unsavedAnswer = c.answer;
        ASSERT_TRUE(state->HasUnsavedGlyphs());

        session->Load();

        EXPECT_EQ(asked, std::vector{UnsavedGlyphsOccasion::Load});
        EXPECT_EQ(OffsetLines(*state).size(), c.loaded ? 2u : 1u);
        // Loading leaves nothing unsaved whether X was saved or given up. Where nothing was
        // loaded, X is still there and still unsaved, also after the cancelled save dialog.
        EXPECT_EQ(state->HasUnsavedGlyphs(), !c.loaded);
        EXPECT_EQ(std::filesystem::exists(work), c.workSaved);
        EXPECT_EQ(state->CurrentOffset(), c.loaded ? 10 : 5) << "the running offset continues after the loaded pair";
        EXPECT_TRUE(errors.empty());
    }
}

// Reads the raw bytes without translating line ends. A file that cannot be opened fails the test
// and gives an empty string, and the test goes on.
std::string Bytes(const std::filesystem::path& file)
{
    QFile in(Native(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll().toStdString();
}

// Each case loads a pair, adds glyph C, optionally overwrites the code file behind the session's
// back and then saves in place. The contents of the loaded file and the number of dialogs show
// which way the save went.
TEST_F(PairSessionTest, UlozitWritesTheLoadedPairInPlaceAndAsksOnlyWhenAnotherProgramWroteIt)
{
    struct Case {
        const char* what;
        bool writtenElsewhere;       // another program wrote the code file after the load
        ChangedPairAnswer answer;
        bool saved;                  // SaveInPlace says the pair was saved
        bool inPlace;                // the loaded pair's code file holds the work
        int dialogs;                 // save dialogs shown
    };
    const Case cases[] = {
        {"unchanged: in place, no question, no dialog", false, ChangedPairAnswer::Cancel, true, true, 0},
        {"changed, Prepísať: in place", true, ChangedPairAnswer::Overwrite, true, true, 0},
        {"changed, Uložiť ako…: the dialog", true, ChangedPairAnswer::SaveAs, true, false, 1},
        {"changed, Zrušiť: nothing", true, ChangedPairAnswer::Cancel, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeSession();
        changedAsked.clear();
        changedAnswer = c.answer;
        dialogs = 0;
        const std::filesystem::path code = SavedPairAndOtherWork();
        fileToOpen = code;
        unsavedAnswer = UnsavedGlyphsAnswer::Discard;
        session->Load();
        // Loading alone must make this the pair to write in place. Without that, the save below
        // would go to the dialog for another reason than the one tested.
        ASSERT_EQ(session->PairInPlace(), Native(code));
        // The load has just shown the open dialog, so the counter is cleared to count only the
        // dialogs of the save.
        dialogs = 0;
        state->GenerateGlyph("C");
        const std::string other = " ;znak Z   offset = 0\r\n";
        if (c.writtenElsewhere) {
            // Writing after the load, without telling the session, is what makes the file differ
            // from what the session remembers. Truncating removes glyphs A and B, so only the
            // other text is left.
            QFile out(Native(code));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(other.data(), static_cast<qint64>(other.size()));
        }
        // A file is ready even for the cases that expect no dialog. If one were shown by mistake,
        // the save would succeed there and the check for this file would catch it.
        fileToSave = folder / (std::string("elsewhere") + std::to_string(&c - cases) + ".kod");

        EXPECT_EQ(session->SaveInPlace(), c.saved);

        EXPECT_EQ(changedAsked.size(), c.writtenElsewhere ? 1u : 0u);
        if (c.writtenElsewhere && !changedAsked.empty()) {
            EXPECT_EQ(changedAsked[0], QStringList{Native(code)});
        }
        EXPECT_EQ(dialogs, c.dialogs);
        // The text of glyph C exists only in the work made after the load. Finding it in the
        // loaded file means the pair was overwritten; after a save elsewhere or a cancel the other
        // program's text is still there.
        EXPECT_EQ(Bytes(code).find("znak C") != std::string::npos, c.inPlace);
        EXPECT_EQ(std::filesystem::exists(*fileToSave), c.dialogs == 1);
        EXPECT_EQ(state->HasUnsavedGlyphs(), !c.saved);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    }
}

// Uložiť of the unsaved-work question is the menu's Uložiť: once the work has a pair on disk,
// closing writes it there without a dialog; before that, it asks for a file.
TEST_F(PairSessionTest, UlozitOfTheUnsavedWorkQuestionWritesThePairInPlace)
{
    unsavedAnswer = UnsavedGlyphsAnswer::SaveFirst;
    state->GenerateGlyph("A");
    fileToSave = folder / "first.kod";
    EXPECT_TRUE(session->MayDiscardGlyphs(UnsavedGlyphsOccasion::Close));
    EXPECT_EQ(askedInPlace, std::vector<bool>{false});
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(std::filesystem::exists(folder / "first.kod"));

    state->GenerateGlyph("B");
    // A different name is offered this time, so a save that wrongly went through the dialog would
    // leave a file that the test can see.
    fileToSave = folder / "not-asked.kod";
    EXPECT_TRUE(session->MayDiscardGlyphs(UnsavedGlyphsOccasion::Close));
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(askedInPlace, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialogs, 1) << "no second dialog";
    EXPECT_FALSE(std::filesystem::exists(folder / "not-asked.kod"));
    EXPECT_NE(Bytes(folder / "first.kod").find("znak B"), std::string::npos);
    EXPECT_FALSE(state->HasUnsavedGlyphs());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PairSessionTest, WithoutAPairUlozitAsksForAFile)
{
    state->GenerateGlyph("A");
    fileToSave = folder / "new.kod";

    EXPECT_TRUE(session->SaveInPlace());

    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "new.kod"));
    EXPECT_EQ(session->PairInPlace(), Native(folder / "new.kod")) << "the next Uložiť writes here";
    EXPECT_TRUE(changedAsked.empty());
}

TEST_F(PairSessionTest, SavedOrLoadedWorkAsksNothing)
{
    // This pair is written without the session, so it becomes a recent pair only through the load
    // below.
    const std::filesystem::path code = SavedPairAndOtherWork();
    fileToSave = folder / "work.kod";
    ASSERT_TRUE(session->Save());
    fileToOpen = code;

    session->Load();

    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(OffsetLines(*state).size(), 2u);
    EXPECT_TRUE(session->MayDiscardGlyphs(UnsavedGlyphsOccasion::Close));
    // The newest pair comes first: work.kod was saved, then saved.kod was loaded. The messages
    // below are in the order they were sent, so the same two names appear the other way round.
    EXPECT_EQ(session->RecentFiles().Files(), (QStringList{Native(code), Native(folder / "work.kod")}));
    EXPECT_EQ(messages, (QStringList{QString::fromUtf8("Uložené: work.kod"), QString::fromUtf8("Načítané: saved.kod")}));
}

TEST_F(PairSessionTest, TheBoxesOfALoadDoNotMakeTheCopyWriteTheLoadedListings)
{
    // Past the offset limit: the restored running offset brings the limit's warning, through
    // the offset field as the window's hooks do. Without its last offset line as well: the
    // pair check's notice comes first.
    struct Case {
        const char* what;
        bool offsetLineMissing;
    };
    const Case cases[] = {{"the offset limit's warning", false}, {"the pair's notice, then the warning", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shownOffset;
        std::vector<Text> stateNotices;
        // Plays the part of the offset field: a new offset becomes the shown text, and the changed
        // text is applied to the state like typed input. The text is stored before it is applied,
        // so a nested call with the same offset stops here instead of recursing.
        hooks.showOffset = [this, &shownOffset](std::int32_t offset) {
            if (const std::string text = std::to_string(offset); text != shownOffset) {
                shownOffset = text;
                state->ApplyOffsetText(text);
            }
        };
        // Notices of the state come through this hook and those of the session through its own
        // callback. They are kept in separate lists, and both hold the box open so that the copy's
        // timer can fire.
        hooks.showNotice = [this, &stateNotices](const Text& text) {
            stateNotices.push_back(text);
            if (boxesStayOpen)
                StayOpenAsABoxAndLookAtTheCopy();
        };
        // The state and session are built again here so that they work with the hooks just set.
        MakeSession();
        notices.clear();
        largestCopy = 0;
        const std::filesystem::path code = folder / (std::string("full") + std::to_string(&c - cases) + ".kod");
        {
            EditorState saved;
            // Enough glyphs that the offset restored by the load reaches kOffsetLimit, which is
            // checked after the pair is opened.
            for (int i = 0; i < 60; ++i)
                saved.GenerateGlyph("G" + std::to_string(i));
            // With one offset line fewer than there are glyphs the two listings no longer agree,
            // which gives the pair check something to report.
            if (c.offsetLineMissing)
                saved.OffsetListing().RemoveAt(saved.OffsetListing().Count() - 1);
            SaveListings(saved, code);
        }
        // The expected notice is worked out from a separate load into a state without hooks, so
        // the test compares the exact words without repeating them here.
        EditorState expected;
        LoadListings(expected, code);
        const Text pairNotice = CheckListingPair(expected.CodeListing(), expected.OffsetListing());
        ASSERT_EQ(pairNotice.empty(), !c.offsetLineMissing);
        // The copy is written from a timer, where a failure would not reach the test's own checks,
        // so it is turned into a test failure here.
        session->Recovery().OnFailure([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
        // Switched on only now, so that the boxes hold the event loop open during the load and not
        // during the preparation.
        boxesStayOpen = true;

        session->Open(Native(code));

        // The notices in their order and words: the pair's, then the offset limit's.
        EXPECT_EQ(notices, c.offsetLineMissing ? QStringList{DecodeCp1250(pairNotice)} : QStringList{});
        // Exactly one warning is expected: applying the same offset through the field again must
        // not bring a second one.
        EXPECT_EQ(stateNotices, std::vector<Text>{Text(notices::kOffsetLimit)});
        EXPECT_FALSE(state->HasUnsavedGlyphs());
        EXPECT_GE(state->CurrentOffset(), kOffsetLimit);
        // Nothing unsaved: no copy, and above all not the loaded listings again.
        EXPECT_EQ(largestCopy, 0u) << "the copy held " << largestCopy << " bytes while a box was open, beside a code file of "
                                   << std::filesystem::file_size(code);
        // Asking for a write at once rules out that the copy was merely late. With nothing unsaved
        // there must be no file at all.
        session->Recovery().WriteNow();
        EXPECT_FALSE(QFile::exists(session->Recovery().FilePath()))
            << "a copy of " << std::filesystem::file_size(session->Recovery().FilePath().toStdString())
            << " bytes beside a code file of " << std::filesystem::file_size(code);

        // A change after the load is journalled on top of the pair, not with its listings.
        boxesStayOpen = false;
        state->GenerateGlyph("Z");
        session->Recovery().WriteNow();
        ASSERT_TRUE(QFile::exists(session->Recovery().FilePath()));
        // The listings of sixty glyphs would make the copy about as large as the code file. One
        // glyph recorded on top of the pair stays well below a quarter of it.
        EXPECT_LT(std::filesystem::file_size(session->Recovery().FilePath().toStdString()),
                  std::filesystem::file_size(code) / 4);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        // The state's hooks name this case's values: a fresh state without them.
        hooks = {};
        boxesStayOpen = false;
        MakeSession();
    }
}

TEST_F(PairSessionTest, ARefusedSaveKeepsTheWorkUnsavedAndClosingDoesNotGoOn)
{
    // Only the unsaved glyph X matters here; the path of the saved pair is not used.
    SavedPairAndOtherWork();
    // A folder that is not there: the save fails in the error box.
    fileToSave = folder / "no such folder" / "work.kod";
    unsavedAnswer = UnsavedGlyphsAnswer::SaveFirst;

    EXPECT_FALSE(session->MayDiscardGlyphs(UnsavedGlyphsOccasion::Close));

    EXPECT_EQ(asked, std::vector{UnsavedGlyphsOccasion::Close});
    // One failed save must be reported once, whether the error comes as a box or as an exception.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(state->HasUnsavedGlyphs());
    EXPECT_TRUE(session->RecentFiles().Files().isEmpty()) << "a pair not saved is no recent pair";
    EXPECT_TRUE(messages.isEmpty());

    // The save dialog cancelled: nothing is saved and nothing is said.
    errors.clear();
    fileToSave.reset();
    EXPECT_FALSE(session->Save());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(state->HasUnsavedGlyphs());
}

TEST_F(PairSessionTest, ALoadIsOneStepAndUndoingItBringsTheWorkBackUnsaved)
{
    const std::filesystem::path code = SavedPairAndOtherWork();
    unsavedAnswer = UnsavedGlyphsAnswer::Discard;

    // The path is given directly, so no open dialog takes part. The unsaved glyph X still brings
    // the question, which is answered with Discard.
    session->LoadRecent(Native(code));  // not yet on the list, but its files are there

    ASSERT_EQ(OffsetLines(*state).size(), 2u);
    EXPECT_EQ(steps->Stack().count(), 1);
    EXPECT_EQ(steps->Stack().undoText(), QString::fromUtf8("Načítaj saved.kod"));
    // The load replaced two listings and the offset, yet one undo has to bring back all of X's
    // work. It counts as unsaved again because X was never written to a file.
    steps->Undo();
    EXPECT_EQ(OffsetLines(*state).size(), 1u);
    EXPECT_TRUE(state->HasUnsavedGlyphs());
}

TEST_F(PairSessionTest, TheRecoveryOfferRestoresTheWorkOfAnEditorThatDidNotEnd)
{
    struct Case {
        const char* what;
        RecoveryAnswer answer;
        bool restored;
        bool copyKept;
    };
    const Case cases[] = {
        {"restored", RecoveryAnswer::Restore, true, false},
        {"discarded", RecoveryAnswer::Discard, false, false},
        {"later", RecoveryAnswer::Later, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = Native(recoveryFolder.Path() / "killed.copy");
        {
            EditorState killed;
            // The writer stands in for the editor that was killed. It writes to a folder the
            // session does not search, and only the planted file lies where the session looks for
            // copies.
            RecoveryCopy writer(killed, [] { return QString::fromUtf8("Ďalší"); }, Native(folder.Path()));
            killed.GenerateGlyph("K");
            killed.SetCell(7, true);
            writer.WriteNow();
            // QFile::copy does not overwrite, and the case before may have left its copy there, so
            // the name is freed first. Copying inside the block means that nothing the writer does
            // when it is destroyed can touch the planted file.
            QFile::remove(planted);
            ASSERT_TRUE(QFile::copy(writer.FilePath(), planted));
        }
        // The session is made after the copy is planted, as an editor started after the other one
        // was killed.
        MakeSession();
        offered.clear();
        restoreAnswer = c.answer;

        session->OfferRecovery();

        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].nameField, QString::fromUtf8("Ďalší"));
        // Glyph K is the only one in the copy, and the new state starts empty, so one line means
        // restored and none means left alone.
        EXPECT_EQ(OffsetLines(*state).size(), c.restored ? 1u : 0u);
        EXPECT_EQ(state->Pattern().Cell(7), c.restored);
        EXPECT_EQ(state->NameText(), c.restored ? u"Ďalší" : u"");
        EXPECT_EQ(state->HasUnsavedGlyphs(), c.restored) << "restored glyphs were never saved";
        EXPECT_EQ(steps->Stack().count(), 0) << "restoring is no step";
        // Restoring and discarding both use up the copy. Only Later keeps it, so that it can be
        // offered again.
        EXPECT_EQ(QFile::exists(planted), c.copyKept);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(PairSessionTest, RestoredWorkOfAPairMakesItThePairTheDialogsStartBeside)
{
    struct Case {
        const char* what;
        bool fromAPair;  // the killed editor had loaded a pair and changed it
        RecoveryAnswer answer;
        bool told;       // the dialogs are told of the pair
    };
    const Case cases[] = {
        {"restored work of a pair", true, RecoveryAnswer::Restore, true},
        {"restored work of no pair", false, RecoveryAnswer::Restore, false},
        {"work of a pair left for later", true, RecoveryAnswer::Later, false},
        {"work of a pair discarded", true, RecoveryAnswer::Discard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path code = folder / (std::string("pair") + std::to_string(&c - cases) + ".kod");
        const QString planted = Native(recoveryFolder.Path() / "killed.copy");
        {
            EditorState killed;
            killed.GenerateGlyph("A");
            SaveListings(killed, code);
            RecoveryCopy writer(killed, [] { return QString(); }, Native(folder.Path()));
            // The listings are marked as saved before the writer is told of the pair, so glyph B
            // is the only change on top of it. Without these two calls the same glyphs are simply
            // work that belongs to no pair.
            if (c.fromAPair) {
                killed.MarkListingsSaved();
                writer.PairLoaded(Native(code));
            }
            killed.GenerateGlyph("B");
            writer.WriteNow();
            QFile::remove(planted);
            ASSERT_TRUE(QFile::copy(writer.FilePath(), planted));
        }
        MakeSession();
        used.clear();
        restoreAnswer = c.answer;

        session->OfferRecovery();

        ASSERT_EQ(offered.size(), 1u);
        offered.clear();
        // Glyph A comes from the pair and glyph B was added after it. Both must be back, also
        // where the copy knows of no pair.
        EXPECT_EQ(OffsetLines(*state).size(), c.answer == RecoveryAnswer::Restore ? 2u : 0u);
        // The pair is announced by its absolute path, and only when its work was really restored.
        EXPECT_EQ(used, c.told ? QStringList{Native(std::filesystem::absolute(code))} : QStringList{});
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        QFile::remove(planted);
    }
}

TEST_F(PairSessionTest, ADamagedCopyIsSetAsideWithAnErrorAndNotOffered)
{
    const std::filesystem::path planted = recoveryFolder.Path() / "damaged.copy";
    WriteBytes(planted, "not a copy of the editor\n");

    session->OfferRecovery();

    EXPECT_TRUE(offered.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged.copy"), std::string::npos) << errors[0];
    // The damaged file must be gone from its place, otherwise the next start would find it and
    // report it again.
    EXPECT_FALSE(std::filesystem::exists(planted));
}

}  // namespace
}  // namespace pemra::test
