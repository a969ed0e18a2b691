// The pair as one unit on disk: kills at every instant of a save, random kills, two editors at
// once, locks left by killed editors, and intent records that cannot be trusted.
#include "checksum.h"
#include "commit_record.h"
#include "editor_harness.h"
#include "listing_files.h"
#include "pair_commit.h"
#include "pair_lock.h"
#include "pair_paths.h"
#include "temp_folder.h"
#include "test_patterns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <future>
#include <random>
#include <set>
#include <thread>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pemra {
namespace {

namespace fs = std::filesystem;
using test::EditorHarness;
using test::ReadBytes;
using test::Texts;
using test::WriteBytes;

// Compared whole with the notices a load returns. The literals are broken after some escapes
// because a following hex digit such as b would be read into the escape.
const Text kCompleted = "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9; editor ho teraz dokon\xE8il.";
const Text kChangedSince = "Ukladanie tejto dvojice s\xFA" "borov bolo preru\x9A" "en\xE9 a s\xFA" "bory sa odvtedy "
                           "zmenili alebo ch\xFD" "baj\xFA; editor ich nechal tak, ako s\xFA!!!";
const Text kCorrupt = "Z\xE1znam o preru\x9A" "enom ukladan\xED tejto dvojice s\xFA" "borov je po\x9Akoden\xFD; "
                      "editor ho odstr\xE1nil a s\xFA" "bory nechal tak, ako s\xFA!!!";

const Text kEarlierVersion = "Ukladanie tejto dvojice s\xFA" "borov star\x9A" "ou verziou editora bolo preru\x9A"
                             "en\xE9; editor z\xE1znam o \xF2om odstr\xE1nil a s\xFA" "bory nechal tak, ako s\xFA!!!";

struct Pair {
    std::string code;
    std::string offsets;
    bool operator==(const Pair&) const = default;
};

// Prints sizes only, so a failed comparison does not pour whole listings into the output.
std::ostream& operator<<(std::ostream& out, const Pair& pair)
{
    return out << pair.code.size() << " code bytes, " << pair.offsets.size() << " offset bytes";
}

// Loaded state of many glyphs, so that a save takes a while and pairs differ in every file.
struct Listings {
    // The names carry the prefix, so listings made with different prefixes have no glyph name in
    // common and a pair mixed from two of them can be recognised.
    Listings(int glyphs, const std::string& prefix)
    {
        for (int glyph = 0; glyph < glyphs; ++glyph)
            editor.Generate(test::PatternOf({glyph % 40}), prefix + std::to_string(glyph));
    }
    Pair AsPair() const { return {editor.state.CodeListing().GetText(), editor.state.OffsetListing().GetText()}; }
    EditorHarness editor;
};

// Set only in a forked child, together with the hook, so saves in the parent are not affected.
CommitStep g_killAt;

void KillAtTheChosenStep(CommitStep step)
{
    // SIGKILL cannot be caught and runs no destructors, so the files stay just as they are at this
    // step, as with a kill from outside.
    if (step == g_killAt)
        ::raise(SIGKILL);
}

// Runs body in a child process of its own; the child ends with it, or is killed.
pid_t Spawn(const std::function<void()>& body)
{
    // fork gives the child a copy of what the body refers to, so its changes in memory are not
    // seen by the test; what it does to files is.
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        // An exception must not leave this block, or the child would go on as a second copy of the
        // test run. It becomes exit status 1, and _exit skips destructors and exit handlers, so
        // the child does not remove the parent's folder.
        try {
            body();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return child;
}

int Wait(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Children still running when a test ends early are killed, before their folder goes; only
// children not yet reaped, so that no other process is ever signalled.
class Children {
public:
    ~Children()
    {
        for (const pid_t child : m_running) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    pid_t Add(pid_t child)
    {
        m_running.insert(child);
        return child;
    }
    // The child's wait status once it has ended; none while it runs.
    std::optional<int> Ended(pid_t child)
    {
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child runs, and its pid once it has ended and
        // been reaped. From then on the system may give the number to another process, so it
        // leaves m_running.
        if (::waitpid(child, &status, WNOHANG) != child)
            return std::nullopt;
        m_running.erase(child);
        return status;
    }

private:
    std::set<pid_t> m_running;
};

// Memory-backed files where there are: a kill does not lose what the page cache holds, so they
// show the same instants as a disk, and their flushes cost nothing when hundreds of saves run.
std::filesystem::path FastFolder()
{
    // The error_code overload returns false where /dev/shm does not exist, instead of throwing.
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                              : fs::temp_directory_path();
}

class PairCommitTest : public testing::Test {
protected:
    explicit PairCommitTest(bool memoryBacked = false) : folder(memoryBacked ? FastFolder() : fs::temp_directory_path()) {}

    void TearDown() override
    {
        // Both settings hold for the whole process, so a wait shortened or a hook set by one test
        // would otherwise reach the next.
        SetPairLockWaitForTesting(kPairLockWait);
        SetCommitHookForTesting(nullptr);
    }

    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives the names in no set order; sorting lets them be compared with a
        // list. Hidden names are included, so records, locks and temporaries count too.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool OnlyThePair() const { return FolderContents() == std::vector<std::string>{"font.kod", "font.kod.off"}; }

    // Raw bytes, read without a load, so looking repairs nothing.
    Pair OnDisk() const { return {ReadBytes(font), ReadBytes(OffsetFilePath(font))}; }

    // The pair as the editor loads it, with the notices of the load.
    Pair Loaded(Texts* notices = nullptr) const
    {
        // LoadListings completes or clears an interrupted save, so this method can change the
        // folder although it is const. A check of what a kill left has to come before it.
        EditorHarness editor;
        const PairReport report = LoadListings(editor.state, font);
        if (notices)
            *notices = report.notices;
        return {editor.state.CodeListing().GetText(), editor.state.OffsetListing().GetText()};
    }

    // A child saves next over the pair and is killed at step.
    void KillSaveAt(CommitStep step, const Listings& next)
    {
        const pid_t child = Spawn([&] {
            g_killAt = step;
            SetCommitHookForTesting(KillAtTheChosenStep);
            SaveListings(next.editor.state, font);
        });
        const int status = Wait(child);
        // A save that runs past the step exits normally and fails here, so a step that was not
        // reached is not taken for a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran past its step";
    }

    // Has to be declared before font, whose path is built from it.
    test::TempFolder folder;
    fs::path font = folder / "font.kod";
    Listings old{30, "old"};
    Listings next{40, "new"};
};

TEST_F(PairCommitTest, AKillAtEveryInstantOfACommitLoadsAsTheOldOrTheNewPair)
{
    struct Instant {
        CommitStep step;
        bool newPair;
        bool told;
    };
    // The record decides. A kill before it leaves the old pair, and the temporaries are dropped; a
    // kill after it loads as the new pair. After OffsetsReplaced both files are already in place,
    // so there is nothing to tell.
    const Instant instants[] = {
        {CommitStep::TemporariesWritten, false, false},
        {CommitStep::RecordWritten, true, true},
        {CommitStep::CodeReplaced, true, true},
        {CommitStep::OffsetsReplaced, true, false},
    };
    for (const Instant& instant : instants) {
        SCOPED_TRACE(static_cast<int>(instant.step));
        SaveListings(old.editor.state, font);
        KillSaveAt(instant.step, next);
        EXPECT_FALSE(OnlyThePair()) << "the kill left the commit's files";

        Texts notices;
        EXPECT_EQ(Loaded(&notices), instant.newPair ? next.AsPair() : old.AsPair());
        EXPECT_EQ(notices, instant.told ? Texts{kCompleted} : Texts{});
        EXPECT_TRUE(OnlyThePair()) << "the load cleared what the kill left";
        EXPECT_EQ(OnDisk(), Loaded());
    }
}

TEST_F(PairCommitTest, TheNextSaveCompletesOrClearsAKilledOneFirst)
{
    const Listings third(5, "third");
    for (const CommitStep step : {CommitStep::TemporariesWritten, CommitStep::RecordWritten, CommitStep::CodeReplaced,
                                  CommitStep::OffsetsReplaced}) {
        SaveListings(old.editor.state, font);
        KillSaveAt(step, next);
        // No load comes between, so the save itself has to settle the killed one before it writes
        // its own pair.
        SaveListings(third.editor.state, font);
        EXPECT_EQ(OnDisk(), third.AsPair());
        EXPECT_TRUE(OnlyThePair());
    }
}

// Hundreds of saves: on memory-backed files.
class PairStressTest : public PairCommitTest {
protected:
    PairStressTest() : PairCommitTest(true) {}
};

TEST_F(PairStressTest, RandomKillsOfASaveLoopAlwaysLeaveAWholePair)
{
    const Listings other(60, "other");
    // Code and offsets are looked up as one entry, so the code of one save with the offsets of
    // another is not found.
    const std::set<std::vector<std::string>> whole = {
        {old.AsPair().code, old.AsPair().offsets},
        {next.AsPair().code, next.AsPair().offsets},
        {other.AsPair().code, other.AsPair().offsets},
    };
    // The fixed seed repeats the same delays in each run, but where a kill lands still depends on
    // the scheduler.
    std::mt19937 random(10);
    int interrupted = 0;
    for (int run = 0; run < 200; ++run) {
        SaveListings(old.editor.state, font);
        // The loop has no end; the kill below stops it. Round 0 saves next, round 1 saves other,
        // and so on in turn.
        const pid_t child = Spawn([&] {
            for (int round = 0;; ++round)
                SaveListings((round % 2 ? other : next).editor.state, font);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(child, SIGKILL);
        Wait(child);
        // Counted before Loaded clears the folder: files beside the pair show that the kill came
        // during a commit.
        interrupted += OnlyThePair() ? 0 : 1;

        const Pair loaded = Loaded();
        ASSERT_EQ(whole.count({loaded.code, loaded.offsets}), 1u) << "run " << run << ": " << loaded;
        SaveListings(old.editor.state, font);
        ASSERT_TRUE(OnlyThePair()) << "run " << run;
    }
    EXPECT_GT(interrupted, 0) << "no kill landed inside a commit";
    std::cout << interrupted << " of 200 kills landed inside a commit\n";
}

TEST_F(PairStressTest, TwoEditorsSavingOnePairAtOnceNeverMixIt)
{
    SaveListings(old.editor.state, font);
    // An ASSERT that fails in the loop below returns at once; this object then kills the savers
    // still at work before the fixture's folder is removed.
    Children children;
    const auto saver = [&](const Listings& listings) {
        return children.Add(Spawn([&] {
            for (int round = 0; round < 150; ++round)
                SaveListings(listings.editor.state, font);
        }));
    };
    const pid_t first = saver(next);
    const Listings other(60, "other");
    const pid_t second = saver(other);

    // Loading takes the lock too: never half of one save.
    const std::set<std::pair<std::string, std::string>> whole = {
        {old.AsPair().code, old.AsPair().offsets},
        {next.AsPair().code, next.AsPair().offsets},
        {other.AsPair().code, other.AsPair().offsets},
    };
    int loads = 0;
    std::map<pid_t, int> statuses;
    // Ended does not block, so the parent goes on loading while the savers save. A child already
    // reaped cannot be waited for again, so its status is asked for only until it is recorded.
    while (statuses.size() < 2) {
        for (const pid_t saver : {first, second}) {
            if (statuses.count(saver) == 0)
                if (const std::optional<int> status = children.Ended(saver))
                    statuses[saver] = *status;
        }
        const Pair loaded = Loaded();
        ASSERT_EQ(whole.count({loaded.code, loaded.offsets}), 1u) << "load " << loads << ": " << loaded;
        ++loads;
    }
    for (const auto& [saver, status] : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a saver failed";
    // Both savers have replaced the old pair many times by now, so only the last save of one or
    // the other can remain.
    const Pair last = OnDisk();
    EXPECT_TRUE(last == next.AsPair() || last == other.AsPair()) << last;
    EXPECT_TRUE(OnlyThePair());
    EXPECT_GT(loads, 0);
}

TEST_F(PairStressTest, BothSaversOfAContestedPairSucceed)
{
    SaveListings(old.editor.state, font);
    std::vector<pid_t> savers;
    for (const Listings* listings : {&next, &old, &next})
        savers.push_back(Spawn([&] {
            // A save that runs out of waiting throws, Spawn turns that into exit status 1, and the
            // check below sees it.
            for (int round = 0; round < 30; ++round)
                SaveListings(listings->editor.state, font);
        }));
    for (const pid_t saver : savers) {
        const int status = Wait(saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a saver gave up";
    }
}

TEST_F(PairCommitTest, ASaverWaitsForTheOtherThenHearsThePairIsBusy)
{
    SaveListings(old.editor.state, font);
    const PairPaths pair = ResolvePair(font);
    {
        // The holder is in the same process as the save, so the lock has to shut out a second
        // taker here too, not only other processes.
        const PairLock held(pair, PairLock::Purpose::Save);
        SetPairLockWaitForTesting(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        try {
            SaveListings(next.editor.state, font);
            ADD_FAILURE() << "saved while another held the pair";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create file \"" + font.string() + "\". Another editor is saving or loading this pair");
        }
        // The save must have waited the whole 100 ms before it gave up, not failed at the first
        // refusal.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EditorHarness loader;
        try {
            LoadListings(loader.state, font);
            ADD_FAILURE() << "loaded while another held the pair";
        } catch (const FileError& error) {
            EXPECT_EQ(error.GetKind(), FileError::Kind::Open);
        }
        EXPECT_EQ(OnDisk(), old.AsPair());
    }

    // A holder that lets go within the wait only delays the save.
    SetPairLockWaitForTesting(kPairLockWait);
    // Without the promise the save could start before the thread has the lock, and there would be
    // nothing to wait for.
    std::promise<void> locked;
    std::thread holder([&] {
        const PairLock held(pair, PairLock::Purpose::Save);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    });
    locked.get_future().wait();
    SaveListings(next.editor.state, font);
    holder.join();
    EXPECT_EQ(OnDisk(), next.AsPair());
    EXPECT_TRUE(OnlyThePair());
}

// A killed save on a disk that is read-only by the next load: the load reads the new pair where
// the record says it lies, and changes nothing. Mounting needs root.
TEST_F(PairCommitTest, AKilledSaveOnADiskThatTurnedReadOnlyStillLoadsTheNewPair)
{
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    // Unmounted however the test ends, before its folder goes.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> mounted(
        &disk, [](const fs::path* path) { ::umount2(path->c_str(), MNT_DETACH); });
    // Moves the fixture's font onto the small disk, so SaveListings, KillSaveAt and Loaded all
    // work there.
    font = disk / "font.kod";
    // After RecordWritten both new files are still temporaries; after CodeReplaced the code is in
    // its place and only the offsets are still to come. The load has to find the new pair in both
    // cases.
    for (const CommitStep step : {CommitStep::RecordWritten, CommitStep::CodeReplaced}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Needed in the second round, which finds the disk read-only from the first.
        ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
        SaveListings(old.editor.state, font);
        KillSaveAt(step, next);
        ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
        std::vector<std::string> before;
        for (const auto& entry : fs::directory_iterator(disk))
            before.push_back(entry.path().filename().string());

        Texts notices;
        EXPECT_EQ(Loaded(&notices), next.AsPair());
        // The interrupted save is read but not completed on this disk, so no completion is
        // reported.
        EXPECT_TRUE(notices.empty());
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(disk))
            after.push_back(entry.path().filename().string());
        EXPECT_EQ(after, before) << "nothing written";
    }
}

TEST_F(PairCommitTest, TemporariesEarlierVersionsLeftGoWithTheNextSave)
{
    SaveListings(old.editor.state, font);
    for (const char* name : {".font.kod.tmp1234-0", ".font.kod.off.tmp99-12"})
        WriteBytes(folder / name, "half a file");
    // Only names of exactly that form, and of this pair.
    const std::vector<std::string> kept = {".font.kod.tmp", ".font.kod.tmp12", ".font.kod.tmp1-x", ".other.kod.tmp1-0",
                                           "font.kod.tmp1-0"};
    // Each name misses the form in one way: no digits, no dash part, a letter after the dash,
    // another pair's name, no dot in front.
    for (const std::string& name : kept)
        WriteBytes(folder / name, "the user's");
    SaveListings(next.editor.state, font);
    std::vector<std::string> expected = kept;
    expected.push_back("font.kod");
    expected.push_back("font.kod.off");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderContents(), expected);
}

TEST_F(PairCommitTest, TheRecordHoldsTheChecksumsOfTheFilesAsWritten)
{
    SaveListings(old.editor.state, font);
    // A kill at this step leaves the record and both temporaries while font.kod is still the old
    // one, so they can be compared with the next pair.
    KillSaveAt(CommitStep::RecordWritten, next);
    const PairPaths pair = ResolvePair(font);
    EXPECT_EQ(pair.tag.size(), std::string(".pemra-").size() + 8) << pair.tag;
    const std::optional<CommitRecord> record = ParseCommitRecord(ReadBytes(pair.Record()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->codeName, "font.kod");
    const Pair written = next.AsPair();
    EXPECT_EQ(record->code.content, (FileContent{written.code.size(), Crc32(written.code)}));
    EXPECT_EQ(record->offsets.content, (FileContent{written.offsets.size(), Crc32(written.offsets)}));
    EXPECT_EQ(ReadBytes(pair.CodeTemporary()), written.code);
    // And the next load completes it.
    Texts notices;
    EXPECT_EQ(Loaded(&notices), written);
    EXPECT_EQ(notices, Texts{kCompleted});
    EXPECT_TRUE(OnlyThePair());
}

TEST_F(PairCommitTest, AnEarlierVersionsInterruptedCommitIsReportedAndCleared)
{
    SaveListings(old.editor.state, font);
    // What a save of the version with 16-digit tags left when killed after its record.
    const std::string tag = ".pemra-0123456789abcdef";
    WriteBytes(folder / (tag + ".rec"), "pemra pair commit 1\nname 666f6e742e6b6f64\ncode 1 2 1 3 4 5 6 7\n"
                                         "offsets 1 2 1 3 4 5 6 7\ncheck 12345\n");
    WriteBytes(folder / (tag + ".kod~"), "half a file");
    WriteBytes(folder / (tag + ".off~"), "half a file");
    // Another pair's record of that version, and temporaries of that version without a record.
    const std::string other = ".pemra-fedcba9876543210";
    WriteBytes(folder / (other + ".rec"), "pemra pair commit 1\nname 6f746865722e6b6f64\n");
    const std::string orphan = ".pemra-00000000000000ff";
    WriteBytes(folder / (orphan + ".kod~"), "half a file");
    WriteBytes(folder / (orphan + ".rec~"), "half a record");

    Texts notices;
    EXPECT_EQ(Loaded(&notices), old.AsPair());
    EXPECT_EQ(notices, Texts{kEarlierVersion});
    // The other pair's record stays, as it is not this pair's to clear, while the temporaries
    // without a record go.
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{other + ".rec", "font.kod", "font.kod.off"}));
    SaveListings(next.editor.state, font);
    EXPECT_EQ(OnDisk(), next.AsPair());
}

TEST_F(PairCommitTest, ALockLeftByAKilledEditorNeverBlocks)
{
    const pid_t child = Spawn([&] {
        // The child dies with the lock held. The lock's file stays, as the check below shows, but
        // the hold ends with the process.
        const PairLock held(ResolvePair(font), PairLock::Purpose::Save);
        ::raise(SIGKILL);
    });
    Wait(child);
    ASSERT_TRUE(fs::exists(ResolvePair(font).Lock()));
    // With no time to wait, the save succeeds only if the lock is free at the first try.
    SetPairLockWaitForTesting(std::chrono::milliseconds(0));
    SaveListings(next.editor.state, font);
    EXPECT_EQ(OnDisk(), next.AsPair());
    EXPECT_TRUE(OnlyThePair());
}

TEST_F(PairCommitTest, ARecordThatCannotBeTrustedIsReportedAndThePairKept)
{
    // A real record, from a save killed right after writing it.
    SaveListings(old.editor.state, font);
    KillSaveAt(CommitStep::RecordWritten, next);
    const fs::path record = ResolvePair(font).Record();
    const std::string real = ReadBytes(record);
    ASSERT_FALSE(real.empty());
    std::string flipped = real;
    // One bit changed in the middle of a real record, which only a check of its content can
    // reveal.
    flipped[flipped.size() / 2] ^= 1;
    for (const std::string& bad : {std::string(), std::string("not a record\n"), flipped,
                                   std::string(100000, 'x')}) {
        // Restores the old pair and clears the last round's files. The bad record and the half
        // temporary are written after it, since a save would remove them.
        SaveListings(old.editor.state, font);
        WriteBytes(record, bad);
        WriteBytes(ResolvePair(font).CodeTemporary(), "half a file");
        Texts notices;
        EXPECT_EQ(Loaded(&notices), old.AsPair()) << bad.size();
        EXPECT_EQ(notices, Texts{kCorrupt}) << bad.size();
        EXPECT_TRUE(OnlyThePair()) << bad.size();
    }
}

TEST_F(PairCommitTest, ARecordOfFilesChangedOrGoneSinceLeavesThemAsTheyAre)
{
    struct Since {
        const char* what;
        std::function<void()> change;
        Pair expected;
    };
    const PairPaths pair = ResolvePair(font);
    // Each change takes away something the record relies on: a file with the content it had at the
    // save, or the temporaries to complete from.
    const Since cases[] = {
        {"the code file saved by hand", [&] { WriteBytes(font, "by hand\r\n"); },
         {"by hand\r\n", old.AsPair().offsets}},
        {"the offset file replaced", [&] { fs::remove(OffsetFilePath(font)); WriteBytes(OffsetFilePath(font), "x ;1\r\n"); },
         {old.AsPair().code, "x ;1\r\n"}},
        {"the temporaries gone", [&] { fs::remove(pair.CodeTemporary()); fs::remove(pair.OffsetTemporary()); },
         old.AsPair()},
    };
    for (const Since& since : cases) {
        SaveListings(old.editor.state, font);
        KillSaveAt(CommitStep::RecordWritten, next);
        since.change();
        Texts notices;
        // In the first case the offset temporary is still whole, yet the old offsets stay: the
        // commit is completed for both files or for neither.
        EXPECT_EQ(Loaded(&notices), since.expected) << since.what;
        EXPECT_EQ(notices, Texts{kChangedSince}) << since.what;
        EXPECT_TRUE(OnlyThePair()) << since.what;
    }
}

}  // namespace
}  // namespace pemra
