// The pair "Uložiť" writes in place, and how it tells that another program wrote its files.
#include "pair_on_disk.h"
#include "temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace pemra {
namespace {

using test::TempFolder;
using test::WriteBytes;

QString Q(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Another program, in a process of its own, runs the shell command in the folder.
void AnotherProgram(const std::filesystem::path& folder, const QString& command)
{
    QProcess shell;
    shell.setWorkingDirectory(Q(folder));
    // The shell is needed for the redirections, && and mv in the test cases, which QProcess would
    // not interpret by itself.
    shell.start("/bin/sh", {"-c", command});
    // A failing ASSERT returns from this helper only, so the calling test still goes on to its own
    // comparisons.
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << command.toStdString();
}

struct ChangeCase {
    const char* what;
    const char* command;
    std::vector<const char*> changed;  // file names, code file first
};

class PairOnDiskTest : public testing::TestWithParam<ChangeCase> {};

// Each case starts from a fresh pair on disk, remembers it, lets the shell command run and
// compares the reported names with the expected list. The comparison includes the order, so the
// code file has to come before the offsets file.
TEST_P(PairOnDiskTest, NamesTheFilesAnotherProgramWroteSinceTheyWereRead)
{
    const ChangeCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder.Path() / "font.kod", " ;znak A   offset = 0\r\n");
    WriteBytes(folder.Path() / "font.kod.off", "OFFSET_A   EQU   0x00  ;0\r\n");
    PairOnDisk pair;
    EXPECT_FALSE(pair.Has());
    EXPECT_TRUE(pair.ChangedFiles().isEmpty()) << "no pair, nothing changed";
    // Only the code file is named here. The cases that touch font.kod.off show that the offsets
    // file beside it is watched as well.
    pair.Remember(Q(folder.Path() / "font.kod"));
    ASSERT_TRUE(pair.Has());
    EXPECT_EQ(pair.CodeFile(), Q(folder.Path() / "font.kod"));
    EXPECT_TRUE(pair.ChangedFiles().isEmpty()) << "just read";

    AnotherProgram(folder.Path(), QString::fromUtf8(c.command));
    QStringList names;
    for (const QString& file : pair.ChangedFiles())
        names << QFileInfo(file).fileName();
    QStringList wanted;
    for (const char* name : c.changed)
        wanted << QString::fromUtf8(name);
    EXPECT_EQ(names, wanted) << c.what;

    // Saved or loaded again: the pair as it is now is the one the editor knows.
    pair.Remember(pair.CodeFile());
    EXPECT_TRUE(pair.ChangedFiles().isEmpty()) << c.what;
}

// In the same-size case OFFSET_B replaces OFFSET_A, so both texts have 27 bytes and the size gives
// nothing away. The sleep puts the write at a later time than the file made just before.
INSTANTIATE_TEST_SUITE_P(
    Changes, PairOnDiskTest,
    testing::Values(ChangeCase{"nothing", "true", {}},
                    ChangeCase{"read only", "cat font.kod font.kod.off > /dev/null", {}},
                    ChangeCase{"code appended", "printf 'x' >> font.kod", {"font.kod"}},
                    ChangeCase{"offsets written, same size", "sleep 0.02; printf 'OFFSET_B   EQU   0x00  ;0\\r\\n' > font.kod.off",
                               {"font.kod.off"}},
                    ChangeCase{"both replaced", "printf 'a' > n && mv n font.kod && printf 'b' > m && mv m font.kod.off",
                               {"font.kod", "font.kod.off"}},
                    ChangeCase{"offsets removed", "rm font.kod.off", {"font.kod.off"}}));

TEST(PairOnDiskLinkTest, ThroughALinkTheTargetsPairIsWatched)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "real");
    // Only the code file exists when the pair is remembered, so the offsets file appearing later
    // must count as a change.
    WriteBytes(folder.Path() / "real" / "font.kod", "");
    // The relative target is resolved from the folder of the link, not from the working directory
    // of the test.
    std::filesystem::create_symlink("real/font.kod", folder.Path() / "link.kod");
    PairOnDisk pair;
    pair.Remember(Q(folder.Path() / "link.kod"));
    EXPECT_TRUE(pair.ChangedFiles().isEmpty());
    AnotherProgram(folder.Path(), "printf 'OFFSET_A   EQU   0x00  ;0\\r\\n' > real/font.kod.off");
    // This has to be an ASSERT, because the next line indexes the first element.
    ASSERT_EQ(pair.ChangedFiles().size(), 1);
    EXPECT_TRUE(pair.ChangedFiles()[0].endsWith("real/font.kod.off")) << pair.ChangedFiles()[0].toStdString();
}

}  // namespace
}  // namespace pemra
