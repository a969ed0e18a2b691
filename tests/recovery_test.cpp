#include "editor_state.h"
#include "recovery_copy.h"
#include "recovery_file.h"
#include "recovery_format.h"
#include "temp_folder.h"
#include "test_patterns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace pemra::test {
namespace {

RecoveredWork WorkOf(const EditorState& state, const QString& name)
{
    RecoveredWork work;
    for (std::size_t i = 0; i < state.CodeListing().Count(); ++i)
        work.codeLines.emplace_back(state.CodeListing().Get(i));
    for (std::size_t i = 0; i < state.OffsetListing().Count(); ++i)
        work.offsetLines.emplace_back(state.OffsetListing().Get(i));
    work.codeLastLineBroken = state.CodeListing().LastLineBroken();
    work.offsetLastLineBroken = state.OffsetListing().LastLineBroken();
    work.currentOffset = state.CurrentOffset();
    work.lastGlyphName = state.LastGlyphName();
    work.nameField = name;
    work.pattern = state.Pattern();
    return work;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class RecoveryCopyTest : public testing::Test {
protected:
    QString Folder() const { return QString::fromStdString((home / "recovery").string()); }
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files); }
    RecoveredWork Written() const
    {
        const RecoveryFileContent content = ReadRecoveryFile(ReadFile(copy->FilePath()));
        EXPECT_EQ(content.status, RecoveryFileContent::Status::Whole);
        return content.work;
    }

    TempFolder home;
    EditorState state;
    QString name;
    std::unique_ptr<RecoveryCopy> copy = std::make_unique<RecoveryCopy>(state, [this] { return name; }, Folder());
};

// Every kind of change, each followed by a write, so that the journal holds all of them.
TEST_F(RecoveryCopyTest, TheFileReadsBackAsTheWorkAfterEveryKindOfChange)
{
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first write", [] {}},
        {"generate", [&] { state.GenerateGlyph("A"); }},
        {"generate odd bytes", [&] {
             state.SetCell(0, true);
             state.GenerateGlyph(std::string("a\r\nb\0\xFF;", 7));
         }},
        {"delete", [&] { state.DeleteLastGlyph(); }},
        {"load with an unbroken last line", [&] {
             state.CodeListing().SetText(" ;znak Z   offset = 10\r\n ");
             state.OffsetListing().SetText("OFFSET_Z   EQU   0x0A  ;10");
             state.SetCurrentOffset(15);
         }},
        {"generate after it", [&] { state.GenerateGlyph("B"); }},
        {"offset typed", [&] { state.ApplyOffsetText("-7"); }},
        {"lines inserted", [&] {
             state.CodeListing().Insert(1, "inserted");
             state.OffsetListing().Insert(0, "first");
             state.CodeListing().Insert(0, "");
         }},
        {"lines rewritten in place", [&] {
             state.CodeListing().ReplaceLines(2, {"two", "three"});
             state.OffsetListing().ReplaceLines(0, {"changed"});
         }},
        {"drawing", [&] { state.SetCell(39, true); state.SetCell(0, false); }},
        {"name field", [&] { name = QString::fromUtf8("Ďaľší znak €"); }},
        {"several changes in one write", [&] {
             state.GenerateGlyph("C");
             state.GenerateGlyph("D");
             state.DeleteLastGlyph();
             state.SetCell(20, true);
             name.clear();
         }},
        {"cleared", [&] { state.ResetEditor(); }},
        {"generate after clearing", [&] { state.GenerateGlyph("E"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        copy->WriteNow();
        // Before the first change there is nothing to keep, and no copy.
        if (std::string_view(what) == "first write") {
            EXPECT_FALSE(QFile::exists(copy->FilePath())) << what;
            continue;
        }
        EXPECT_TRUE(Written() == WorkOf(state, name)) << what;
    }
}

TEST_F(RecoveryCopyTest, AWriteAddsOnlyWhatChanged)
{
    for (int glyph = 0; glyph < 10000; ++glyph)
        state.GenerateGlyph("G" + std::to_string(glyph));
    copy->WriteNow();
    const qint64 whole = QFileInfo(copy->FilePath()).size();
    ASSERT_GT(whole, 10000 * 200);

    state.GenerateGlyph("one more");
    copy->WriteNow();
    const qint64 afterGenerate = QFileInfo(copy->FilePath()).size();
    EXPECT_LT(afterGenerate - whole, 1000);
    state.DeleteLastGlyph();
    copy->WriteNow();
    EXPECT_LT(QFileInfo(copy->FilePath()).size() - afterGenerate, 500);
    EXPECT_TRUE(Written() == WorkOf(state, name));
}

TEST_F(RecoveryCopyTest, ARunningEditorsCopyIsNotFoundAndANormalEndRemovesIt)
{
    state.GenerateGlyph("A");
    copy->WriteNow();
    ASSERT_TRUE(QFile::exists(copy->FilePath()));
    EXPECT_TRUE(FindAbandonedCopies(Folder()).empty());
    // Nor by a second editor of the same folder, which keeps a copy of its own.
    EditorState other;
    RecoveryCopy second(other, [] { return QString(); }, Folder());
    other.GenerateGlyph("B");
    second.WriteNow();
    EXPECT_NE(second.FilePath(), copy->FilePath());
    EXPECT_TRUE(FindAbandonedCopies(Folder()).empty());

    copy.reset();
    EXPECT_EQ(Files(), QStringList({QFileInfo(second.FilePath()).fileName(),
                                    QFileInfo(second.FilePath()).fileName() + ".lock"}));
}

TEST_F(RecoveryCopyTest, ACopyWhoseEditorIsGoneIsFoundHeldDiscardedOrSetAside)
{
    state.GenerateGlyph("A");
    name = "B";
    copy->WriteNow();
    // Two copies with no editor holding them: as a killed editor leaves its file.
    const QString gone = Folder() + "/gone.copy";
    const QString broken = Folder() + "/broken.copy";
    ASSERT_TRUE(QFile::copy(copy->FilePath(), gone));
    const QByteArray bytes = ReadFile(gone);
    QFile cut(broken);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 3));
    cut.close();

    {
        std::vector<AbandonedCopy> found = FindAbandonedCopies(Folder());
        ASSERT_EQ(found.size(), 2u);
        // While one editor looks at them, another does not find them.
        EXPECT_TRUE(FindAbandonedCopies(Folder()).empty());
    }
    std::vector<AbandonedCopy> found = FindAbandonedCopies(Folder());
    ASSERT_EQ(found.size(), 2u);
    for (AbandonedCopy& abandoned : found) {
        if (abandoned.Path() == gone) {
            ASSERT_TRUE(abandoned.Readable());
            EXPECT_TRUE(abandoned.Work() == WorkOf(state, name));
            abandoned.Discard();
            EXPECT_FALSE(QFile::exists(gone));
        } else {
            EXPECT_EQ(abandoned.Status(), RecoveryFileContent::Status::Damaged);
            const QString aside = abandoned.SetAside();
            EXPECT_FALSE(QFile::exists(broken));
            EXPECT_EQ(ReadFile(aside), bytes.left(bytes.size() - 3)) << "set aside, not deleted";
        }
    }
    EXPECT_TRUE(FindAbandonedCopies(Folder()).empty());
}

// A file of three batches: a whole copy and two changes.
QByteArray ThreeBatches(std::vector<qsizetype>& batchEnds)
{
    LineList code;
    code.SetText("x\r\ny");
    QByteArray file = RecoveryFileHeader();
    batchEnds.push_back(file.size());
    RecoveryBatch batch;
    batch.Replaced(Listing::Code, code);
    batch.Replaced(Listing::Offsets, LineList());
    batch.RunningOffset(5);
    batch.Drawing(LetterA());
    file += batch.Take();
    batchEnds.push_back(file.size());
    code.Append("z");
    batch.Appended(Listing::Code, code, 2);
    batch.NameField("N");
    file += batch.Take();
    batchEnds.push_back(file.size());
    batch.Removed(Listing::Code, 0);
    batch.LastGlyphName("L");
    file += batch.Take();
    batchEnds.push_back(file.size());
    return file;
}

// The check of a batch is the program's one CRC-32, zlib's: the standard check value.
TEST(RecoveryFileTest, TheChecksumIsTheStandardCrc32)
{
    EXPECT_EQ(RecoveryChecksumOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(CommitRecord("123456789"), QByteArray("commit 10\n8:cbf43926\n"));
}

TEST(RecoveryFileTest, AFileCutAnywhereButAtTheEndOfAWriteIsSeenAsCut)
{
    std::vector<qsizetype> batchEnds;
    const QByteArray file = ThreeBatches(batchEnds);
    const RecoveryFileContent whole = ReadRecoveryFile(file);
    ASSERT_EQ(whole.status, RecoveryFileContent::Status::Whole);
    EXPECT_EQ(whole.work.codeLines, (std::vector<Text>{"y", "z"}));
    EXPECT_FALSE(whole.work.codeLastLineBroken);
    EXPECT_EQ(whole.work.currentOffset, 5);
    EXPECT_EQ(whole.work.nameField, "N");
    EXPECT_EQ(whole.work.lastGlyphName, "L");

    // Cut inside a later batch (a short write, a power cut during an append), the file holds
    // the work of its whole batches, and says that its last batch was cut; cut inside the first,
    // it holds nothing to go by.
    for (qsizetype size = 0; size < file.size(); ++size) {
        const RecoveryFileContent cut = ReadRecoveryFile(file.left(size));
        const auto after = std::upper_bound(batchEnds.begin(), batchEnds.end(), size);
        const bool atBatchEnd = std::find(batchEnds.begin(), batchEnds.end(), size) != batchEnds.end();
        if (atBatchEnd) {
            EXPECT_EQ(cut.status, RecoveryFileContent::Status::Whole) << "cut at " << size;
        } else if (after - batchEnds.begin() <= 1) {
            EXPECT_EQ(cut.status, RecoveryFileContent::Status::Damaged) << "cut at " << size;
        } else {
            EXPECT_EQ(cut.status, RecoveryFileContent::Status::Cut) << "cut at " << size;
            const RecoveryFileContent before = ReadRecoveryFile(file.left(*(after - 1)));
            EXPECT_TRUE(cut.work == before.work) << "cut at " << size;
        }
    }
    // Zeros where a write had taken room, as a power cut may leave them, are a cut too.
    EXPECT_EQ(ReadRecoveryFile(file.left(batchEnds[2] + 5) + QByteArray(300, '\0')).status,
              RecoveryFileContent::Status::Cut);
}

TEST(RecoveryFileTest, EveryChangedByteIsSeen)
{
    std::vector<qsizetype> batchEnds;
    const QByteArray file = ThreeBatches(batchEnds);
    for (qsizetype at = 0; at < file.size(); ++at) {
        for (const char flip : {'\x01', '\x20', '\x80'}) {
            QByteArray changed = file;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            EXPECT_NE(ReadRecoveryFile(changed).status, RecoveryFileContent::Status::Whole) << "byte " << at;
        }
    }
}

TEST(RecoveryFileTest, ForeignFilesAndLaterVersionsAreToldApart)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        RecoveryFileContent::Status status;
    };
    const Case cases[] = {
        {"empty", QByteArray(), RecoveryFileContent::Status::Damaged},
        {"cut in the first line", "PEMRA EDITOR", RecoveryFileContent::Status::Damaged},
        {"text", "OFFSET_A   EQU   0x00  ;0\r\n", RecoveryFileContent::Status::Foreign},
        {"picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), RecoveryFileContent::Status::Foreign},
        {"later version", "PEMRA EDITOR ZNAKOV RECOVERY\nversion 2\nwhatever 3\nabc\n",
         RecoveryFileContent::Status::Newer},
        {"no version", "PEMRA EDITOR ZNAKOV RECOVERY\nrecords\n", RecoveryFileContent::Status::Damaged},
        {"header only", RecoveryFileHeader(), RecoveryFileContent::Status::Whole},
        {"unknown record", RecoveryFileHeader() + "colour 3\nred\n", RecoveryFileContent::Status::Damaged},
        {"huge length", RecoveryFileHeader() + "drawing 99999999999999999999\n", RecoveryFileContent::Status::Damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRecoveryFile(c.bytes).status, c.status) << c.what;
    EXPECT_TRUE(ReadRecoveryFile(RecoveryFileHeader()).work.Empty());
}

TEST(RecoveryFileTest, ARemovalOutsideTheListingIsDamage)
{
    RecoveryBatch batch;
    batch.Removed(Listing::Offsets, 0);
    EXPECT_EQ(ReadRecoveryFile(RecoveryFileHeader() + batch.Take()).status, RecoveryFileContent::Status::Damaged);
}

TEST(RecoveryFileTest, TheLastGlyphIsNamedAlsoAfterItsNameWasForgotten)
{
    RecoveredWork work;
    EXPECT_EQ(work.LastGlyph(), "");
    work.offsetLines = {"OFFSET_A   EQU   0x00  ;0", "OFFSET_x   EQU   y   EQU   0x05  ;5"};
    EXPECT_EQ(work.LastGlyph(), "x   EQU   y");
    work.lastGlyphName = "named";
    EXPECT_EQ(work.LastGlyph(), "named");
}

// The reader in the core checks the name field's UTF-8 itself; it must take exactly what Qt
// gives back byte for byte, so that a copy reads the same as when Qt decided.
TEST(RecoveryFileTest, TheNameFieldIsTakenExactlyWhenQtKeepsItsBytes)
{
    const std::vector<QByteArray> names = {
        "", "plain", "\xC5\xBDlt\xC3\xBD", "\xEF\xBB\xBF" "bom", "\xF0\x9F\x98\x80", "\xEF\xBF\xBF", "a\0b",
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xC5", "\xE2\x82", "\x80", "\xFF", "\xF8\x88\x80\x80\x80", "\xE2\x28\xA1",
    };
    for (const QByteArray& name : names) {
        const std::string bytes(name.constData(), static_cast<std::size_t>(name.size()));
        std::string file = RecoveryHeader();
        RecoveredState state;
        state.nameFieldUtf8 = bytes;
        file += WholeRecoveryBatch(state, RecoveryChecksumOf);
        // Decoded as the reader does: a byte order mark at the start stays the character U+FEFF.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString decoded = decoder.decode(name);
        const bool qtKeepsIt = decoded.toUtf8() == name;
        EXPECT_EQ(IsUtf8(bytes), qtKeepsIt) << name.toHex().constData();
        const RecoveryFileContent content =
            ReadRecoveryFile(QByteArray(file.data(), static_cast<qsizetype>(file.size())));
        EXPECT_EQ(content.status, qtKeepsIt ? RecoveryFileContent::Status::Whole : RecoveryFileContent::Status::Damaged)
            << name.toHex().constData();
        if (qtKeepsIt) {
            EXPECT_EQ(content.work.nameField, decoded);
        }
    }
}

// A name field that starts with U+FEFF (pasted from a file that began with a byte order mark)
// comes back as it was, and the copy with it: the mark is a character of the name, not damage.
TEST(RecoveryFileTest, ANameStartingWithAByteOrderMarkComesBackWhole)
{
    std::string file = RecoveryHeader();
    RecoveredState state;
    state.nameFieldUtf8 = "\xEF\xBB\xBF" "A";
    state.codeLines = {" ;znak A   offset = 0"};
    file += WholeRecoveryBatch(state, RecoveryChecksumOf);
    const RecoveryFileContent content = ReadRecoveryFile(QByteArray(file.data(), static_cast<qsizetype>(file.size())));
    EXPECT_EQ(content.status, RecoveryFileContent::Status::Whole);
    EXPECT_EQ(content.work.nameField, QString(QChar(0xFEFF)) + QLatin1Char('A'));
    EXPECT_EQ(content.work.codeLines, state.codeLines);
}

// What the editor's own writer puts down for a whole copy is what the core's whole copy is.
TEST(RecoveryFileTest, TheWritersWholeCopyIsTheCoresWholeCopy)
{
    LineList code;
    code.Append("A_TABLE");
    code.Append("\x8A line");
    LineList offsets;
    offsets.Append("OFFSET_A   EQU   0x00");
    RecoveredState state;
    state.codeLines = {"A_TABLE", "\x8A line"};
    state.codeLastLineBroken = code.LastLineBroken();
    state.offsetLines = {"OFFSET_A   EQU   0x00"};
    state.offsetLastLineBroken = offsets.LastLineBroken();
    state.currentOffset = -7;
    state.lastGlyphName = "A";
    state.nameFieldUtf8 = "\xC5\xBD";
    state.pattern.SetCell(3, true);

    RecoveryBatch batch;
    batch.Replaced(Listing::Code, code);
    batch.Replaced(Listing::Offsets, offsets);
    batch.RunningOffset(state.currentOffset);
    batch.LastGlyphName(state.lastGlyphName);
    batch.NameField(QString::fromUtf8("\xC5\xBD"));
    batch.Drawing(state.pattern);
    const QByteArray written = batch.Take();
    EXPECT_EQ(std::string(written.constData(), static_cast<std::size_t>(written.size())), WholeRecoveryBatch(state, RecoveryChecksumOf));
}

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

TEST(RecoveryCopyFailureTest, AFailedWriteIsToldEachTimeAndTheWorkGoesOn)
{
    TempFolder home;
    // A file where the folder should be: nothing can be written under it, whoever runs this.
    const QString blocked = QString::fromStdString((home / "blocked").string());
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EditorState state;
    RecoveryCopy copy(state, [] { return QString(); }, blocked + "/recovery");
    QStringList told;
    copy.OnFailure([&](const QString& why) { told << why; });
    state.GenerateGlyph("A");
    copy.WriteNow();
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(told.front().isEmpty());
    state.GenerateGlyph("B");
    copy.WriteNow();
    ASSERT_EQ(told.size(), 2) << "told at every write while it keeps failing";
    EXPECT_FALSE(told.back().isEmpty());
    EXPECT_EQ(state.OffsetListing().Count(), 2u);
}

}  // namespace
}  // namespace pemra::test

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace pemra::test {
namespace {

// A file system of its own, as small as asked: a tmpfs mounted for the test (root only).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& at, const char* options) : m_at(at)
    {
        std::filesystem::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
};

// Fills the file system with one file until a write fails; the file's path.
std::filesystem::path Fill(const std::filesystem::path& folder)
{
    const std::filesystem::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(512, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return filler;
}

RecoveryFileContent ReadCopyAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? ReadRecoveryFile(file.readAll()) : RecoveryFileContent();
}

class RecoveryDiskTest : public testing::Test {
protected:
    void SetUp() override
    {
        disk = std::make_unique<SmallFileSystem>(home / "disk", "size=64k");
        if (!disk->Mounted())
            GTEST_SKIP() << "no small file system to be had (tmpfs needs root): " << std::strerror(errno);
        copy = std::make_unique<RecoveryCopy>(state, [] { return QString(); }, Folder());
        copy->OnFailure([this](const QString& why) { told << why; });
    }
    void TearDown() override
    {
        copy.reset();
        disk.reset();
    }
    QString Folder() const { return QString::fromStdString((home / "disk" / "recovery").string()); }

    TempFolder home;
    std::unique_ptr<SmallFileSystem> disk;
    EditorState state;
    QStringList told;
    std::unique_ptr<RecoveryCopy> copy;
};

// On a full disk neither a batch nor a whole copy replaces the good copy; the user is told at
// every write while the copy is behind, and once there is room the next write is whole again.
TEST_F(RecoveryDiskTest, AFullDiskNeverReplacesTheGoodCopy)
{
    for (int glyph = 0; glyph < 6; ++glyph)
        state.GenerateGlyph("G" + std::to_string(glyph));
    copy->WriteNow();
    ASSERT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
    const RecoveryFileContent good = ReadCopyAt(copy->FilePath());
    ASSERT_EQ(good.status, RecoveryFileContent::Status::Whole);
    ASSERT_EQ(good.work.GlyphCount(), 6u);

    const std::filesystem::path filler = Fill(home / "disk");
    // Many glyphs in one batch, so that it cannot fit in what the filler left.
    for (int glyph = 6; glyph < 200; ++glyph)
        state.GenerateGlyph("G" + std::to_string(glyph));
    copy->WriteNow();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.back().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << told.back().toStdString();
    EXPECT_TRUE(ReadCopyAt(copy->FilePath()).work == good.work) << "a failed batch is cut off again";

    // The next write is a whole copy, which fails too, and leaves the good one.
    state.GenerateGlyph("more");
    copy->WriteNow();
    ASSERT_EQ(told.size(), 2) << "told again while the copy is behind";
    EXPECT_FALSE(told.back().isEmpty());
    const RecoveryFileContent after = ReadCopyAt(copy->FilePath());
    EXPECT_EQ(after.status, RecoveryFileContent::Status::Whole);
    EXPECT_TRUE(after.work == good.work);
    EXPECT_EQ(QDir(Folder()).entryList({"*.new"}, QDir::Files), QStringList()) << "no half copy is left";

    std::filesystem::remove(filler);
    state.GenerateGlyph("room again");
    copy->WriteNow();
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told.back().isEmpty()) << "a good write clears the failure";
    const RecoveryFileContent caughtUp = ReadCopyAt(copy->FilePath());
    EXPECT_EQ(caughtUp.status, RecoveryFileContent::Status::Whole);
    EXPECT_EQ(caughtUp.work.GlyphCount(), 202u);
    // And the journal goes on from the whole copy.
    state.GenerateGlyph("and on");
    copy->WriteNow();
    EXPECT_EQ(ReadCopyAt(copy->FilePath()).work.GlyphCount(), 203u);
    EXPECT_EQ(told.size(), 3);
}

// A data folder on a read-only file system: the user is told why, not that a file is missing.
TEST(RecoveryCopyFailureTest, AReadOnlyDataFolderIsToldAsSuch)
{
    TempFolder home;
    SmallFileSystem disk(home / "disk", "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system to mount read-only (tmpfs needs root)";
    ASSERT_EQ(::mount("tmpfs", (home / "disk").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    EditorState state;
    RecoveryCopy copy(state, [] { return QString(); }, QString::fromStdString((home / "disk" / "data" / "recovery").string()));
    QStringList told;
    copy.OnFailure([&](const QString& why) { told << why; });
    state.GenerateGlyph("A");
    copy.WriteNow();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front(), QString::fromLocal8Bit(std::strerror(EROFS)));
}

// A fresh copy writes nothing before there is work to keep.
TEST(RecoveryCopyFailureTest, NothingIsWrittenBeforeThereIsWorkToKeep)
{
    TempFolder home;
    EditorState state;
    const QString folder = QString::fromStdString((home / "recovery").string());
    RecoveryCopy copy(state, [] { return QString("typed"); }, folder);
    state.ResetEditor();
    state.SetCell(3, true);
    copy.Changed();
    copy.WriteNow();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "not even the folder";
    state.GenerateGlyph("A");
    copy.WriteNow();
    EXPECT_TRUE(QFileInfo::exists(copy.FilePath()));
}

std::size_t PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss);
}

// In the copy's place a link to /dev/zero, a pipe no one writes to, or a file larger than any
// copy: found at once, never read, and set aside (the link itself, not what it names).
TEST(RecoveryFindTest, ALinkAPipeAndAHugeFileAreNotReadButSetAside)
{
    TempFolder home;
    const std::filesystem::path folder = home / "recovery";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.copy");
    ASSERT_EQ(::mkfifo((folder / "pipe.copy").c_str(), 0600), 0);
    {
        const int fd = ::open((folder / "huge.copy").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::ftruncate(fd, off_t(300) << 20), 0);  // sparse: no room taken
        ::close(fd);
    }
    const std::size_t before = PeakMemoryKiB();
    std::vector<AbandonedCopy> found = FindAbandonedCopies(QString::fromStdString(folder.string()));
    EXPECT_LT(PeakMemoryKiB() - before, 16u * 1024) << "nothing was read into memory";
    ASSERT_EQ(found.size(), 3u);
    for (AbandonedCopy& copy : found) {
        EXPECT_FALSE(copy.Readable()) << copy.Path().toStdString();
        EXPECT_EQ(copy.Status(), RecoveryFileContent::Status::Foreign) << copy.Path().toStdString();
        EXPECT_FALSE(copy.SetAside().isEmpty());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "zero.copy.damaged"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.copy.damaged"));
    EXPECT_TRUE(FindAbandonedCopies(QString::fromStdString(folder.string())).empty());
}

// A copy cut at any byte of its last batch still gives the work of the batches before it.
TEST(RecoveryFindTest, ACopyCutAnywhereInItsLastBatchGivesItsWholeBatches)
{
    TempFolder home;
    const QString folder = QString::fromStdString((home / "recovery").string());
    EditorState state;
    QByteArray bytes;
    RecoveredWork before;
    qsizetype lastBatch = 0;  // where the last batch starts
    {
        RecoveryCopy writer(state, [] { return QString("N"); }, folder);
        for (int glyph = 0; glyph < 5; ++glyph) {
            state.GenerateGlyph("G" + std::to_string(glyph));
            writer.WriteNow();
        }
        const QByteArray five = ReadFile(writer.FilePath());
        before = ReadRecoveryFile(five).work;
        lastBatch = five.size();
        state.GenerateGlyph("sixth");
        writer.WriteNow();
        bytes = ReadFile(writer.FilePath());
        ASSERT_EQ(ReadRecoveryFile(bytes).work.GlyphCount(), 6u);
    }
    ASSERT_EQ(before.GlyphCount(), 5u);
    for (qsizetype size = lastBatch + 1; size < bytes.size(); ++size) {
        QFile cut(folder + "/cut.copy");
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(bytes.left(size));
        cut.close();
        std::vector<AbandonedCopy> found = FindAbandonedCopies(folder);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(found.front().Status(), RecoveryFileContent::Status::Cut) << "cut at " << size;
        EXPECT_TRUE(found.front().Work() == before) << "cut at " << size;
    }
}

// The whole copy an editor was writing beside its copy when it was killed (the copy's name and
// ".new"): once no editor holds the copy's lock, the next search finishes it when it was
// written to its end, as the editor was about to, and removes it otherwise. What is not a file
// of that kind, or belongs to an editor that runs, is left as it is.
TEST(RecoveryFindTest, AWholeCopyLeftHalfWrittenIsFinishedOrRemovedByTheNextSearch)
{
    // The bytes of a whole copy of two glyphs, as a first write makes them.
    QByteArray whole;
    {
        TempFolder elsewhere;
        EditorState state;
        RecoveryCopy writer(state, [] { return QString("N"); }, QString::fromStdString(elsewhere.Path().string()));
        state.GenerateGlyph("A");
        state.GenerateGlyph("B");
        writer.WriteNow();
        whole = ReadFile(writer.FilePath());
        ASSERT_EQ(ReadRecoveryFile(whole).status, RecoveryFileContent::Status::Whole);
    }
    enum class Left { Cut, Whole, Link, ForeignName };
    struct Case {
        const char* what;
        Left left;
        bool copyThere;            // the copy of one glyph is there beside it
        bool editorRuns;           // its editor still holds the copy's lock
        std::size_t foundGlyphs;   // of the copy found (0: none found)
        bool newStays;             // the ".new" (or the name of it) is still there
    };
    const Case cases[] = {
        {"cut, beside the copy: removed, the copy offered", Left::Cut, true, false, 1, false},
        {"cut, no copy: removed, nothing offered", Left::Cut, false, false, 0, false},
        {"whole, beside the copy: renamed over it", Left::Whole, true, false, 2, false},
        {"whole, no copy: becomes the copy", Left::Whole, false, false, 2, false},
        {"its editor runs: left to it", Left::Cut, true, true, 0, true},
        {"a link in its place: not followed, not removed", Left::Link, true, false, 1, true},
        {"a name of another kind: left alone", Left::ForeignName, true, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        const QString folder = QString::fromStdString((home / "recovery").string());
        EditorState state;
        auto editor = std::make_unique<RecoveryCopy>(state, [] { return QString("N"); }, folder);
        state.GenerateGlyph("A");
        editor->WriteNow();
        const QString copyPath = editor->FilePath();
        if (!c.editorRuns) {
            editor->EndKeepingUnsavedWork();
            editor.reset();  // as a killed editor leaves its lock
        }
        if (!c.copyThere) {
            ASSERT_TRUE(QFile::remove(copyPath));
        }
        const QString newPath = c.left == Left::ForeignName ? folder + "/notes.copy.new" : copyPath + ".new";
        const std::filesystem::path target = home / "target";
        const QByteArray leftBytes = c.left == Left::Cut ? whole.left(whole.size() - 5) : whole;
        if (c.left == Left::Link) {
            QFile out(QString::fromStdString(target.string()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(leftBytes);
            out.close();
            std::filesystem::create_symlink(target, newPath.toStdString());
        } else {
            QFile out(newPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(leftBytes);
        }

        std::vector<AbandonedCopy> found = FindAbandonedCopies(folder);

        ASSERT_EQ(found.size(), c.foundGlyphs == 0 ? 0u : 1u);
        if (!found.empty()) {
            EXPECT_EQ(found[0].Path(), copyPath);
            EXPECT_EQ(found[0].Status(), RecoveryFileContent::Status::Whole);
            EXPECT_EQ(found[0].Work().GlyphCount(), c.foundGlyphs);
        }
        EXPECT_EQ(QFileInfo(newPath).exists() || QFileInfo(newPath).isSymLink(), c.newStays);
        if (c.left == Left::Link) {
            EXPECT_TRUE(std::filesystem::is_symlink(newPath.toStdString()));
            EXPECT_EQ(ReadFile(QString::fromStdString(target.string())), leftBytes) << "what the link names is untouched";
        }
        if (c.editorRuns) {
            EXPECT_EQ(ReadFile(newPath), leftBytes);
        }
    }
}

}  // namespace
}  // namespace pemra::test

namespace pemra::test {
namespace {

// A copy that starts from a pair reads its values alone without the pair's listings, and its
// listings on top of them when they are given; the last "saved" record is what counts.
TEST(RecoveryFileTest, ACopyStartingFromAPairReadsOnTopOfItsListings)
{
    const RecoveryPair pair{"/a/font.kod", "/a/font.kod.off", 12, 7, 1766650000123456789, -5, 0xDEADBEEF, 0x01234567};
    LineList code;
    code.SetText("base 1\r\nbase 2\r\n");
    code.Append("added");
    RecoveryBatch batch;
    batch.Pair(pair);
    batch.Appended(Listing::Code, code, 2);
    batch.Removed(Listing::Code, 0);
    batch.RunningOffset(9);
    batch.Saved(false);
    QByteArray file = RecoveryFileHeader() + batch.Take();

    const RecoveryFileContent alone = ReadRecoveryFile(file);
    ASSERT_EQ(alone.status, RecoveryFileContent::Status::Whole);
    EXPECT_TRUE(alone.needsPair);
    ASSERT_TRUE(alone.pair.has_value());
    EXPECT_EQ(*alone.pair, pair);
    EXPECT_EQ(alone.work.currentOffset, 9);
    EXPECT_TRUE(alone.work.codeLines.empty());
    EXPECT_FALSE(alone.saved);

    RecoveredListings listings;
    listings.codeLines = {"base 1", "base 2"};
    listings.offsetLines = {"off"};
    const RecoveryFileContent onTop = ReadRecoveryFile(file, &listings);
    ASSERT_EQ(onTop.status, RecoveryFileContent::Status::Whole);
    EXPECT_FALSE(onTop.needsPair);
    EXPECT_EQ(onTop.work.codeLines, (std::vector<Text>{"base 2", "added"}));
    EXPECT_EQ(onTop.work.offsetLines, (std::vector<Text>{"off"}));

    batch.Saved(true);
    file += batch.Take();
    EXPECT_TRUE(ReadRecoveryFile(file).saved);
    // A pair anywhere but first is damage: the listings before it would be lost.
    batch.Pair(pair);
    EXPECT_EQ(ReadRecoveryFile(file + batch.Take()).status, RecoveryFileContent::Status::Damaged);
}

// The pair's listing checksum covers every line, its break and the last line's ending.
TEST(RecoveryFileTest, AListingsChecksumTellsEveryChange)
{
    const auto sum = [](const char* text) {
        LineList lines;
        lines.SetText(text);
        return ListingChecksum(lines);
    };
    const std::uint32_t base = sum("a\r\nb\r\n");
    EXPECT_EQ(base, sum("a\r\nb\r\n"));
    EXPECT_EQ(base, sum("a\nb\n")) << "the lines are what counts, as the editor reads them";
    for (const char* other : {"a\r\nb", "a\r\nc\r\n", "ab\r\n", "a\r\n\r\nb\r\n", "b\r\na\r\n", ""})
        EXPECT_NE(sum(other), base) << other;
}

}  // namespace
}  // namespace pemra::test
