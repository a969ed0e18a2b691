// The editor as a separate process: killed with SIGKILL or ended by a signal, started again,
// its work restored.
#include "editor_state.h"
#include "listing_files.h"
#include "temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace pemra::test {
namespace {

namespace fs = std::filesystem;

// One run of the editor (the recovery probe), with its own data and configuration folders.
class Editor {
public:
    Editor(const TempFolder& home, QStringList arguments, const QString& program = QStringLiteral(RECOVERY_PROBE))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    ~Editor()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The next line the editor printed that starts with the word, without the word.
    QString Line(const QString& word, int timeoutMs = 20000)
    {
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_seen << line;
                if (line.startsWith(word + ' ') || line == word)
                    return line.mid(word.size()).trimmed();
            }
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(timeoutMs)) {
                m_seen << QString::fromUtf8(m_process.readAll());
                ADD_FAILURE() << "no line '" << word.toStdString() << "'; seen: " << m_seen.join(" / ").toStdString();
                return {};
            }
        }
    }
    QStringList Seen() const { return m_seen; }

    void Kill()
    {
        m_process.kill();  // SIGKILL: nothing of the editor runs any more
        m_process.waitForFinished();
    }
    void Signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    int Finish()
    {
        m_process.waitForFinished(20000);
        m_seen << QString::fromUtf8(m_process.readAll()).split('\n', Qt::SkipEmptyParts);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QStringList m_seen;
};

QStringList Copies(const TempFolder& home)
{
    QStringList copies;
    const QDir data(QString::fromStdString((home / "data").string()));
    for (const QString& folder : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(data.filePath(folder) + "/recovery").entryList(QDir::Files))
            copies << file;
    return copies;
}

QString Arg(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(RecoveryProcessTest, AKilledEditorsWorkComesBackAndSavesTheSamePair)
{
    TempFolder home;
    const fs::path fixture = fs::path(PEMRA_TEST_DATA) / "unbroken_last_line.kod";

    Editor first(home, {"work", Arg(fixture), Arg(home / "first.kod")});
    const QString before = first.Line("state");
    const QString copy = first.Line("ready");
    ASSERT_FALSE(copy.isEmpty());

    {
        // Another editor started beside it is not offered the running editor's copy.
        Editor beside(home, {"look"});
        EXPECT_EQ(beside.Finish(), 0);
        EXPECT_FALSE(beside.Seen().join("\n").contains("asked")) << beside.Seen().join(" / ").toStdString();
    }

    first.Kill();
    ASSERT_TRUE(QFile::exists(copy)) << "a killed editor leaves its copy";

    Editor second(home, {"restore", Arg(home / "second.kod")});
    const QString asked = second.Line("asked");
    EXPECT_TRUE(asked.endsWith(QString::fromUtf8("| 4 znaky, posledný: č; x"))) << asked.toStdString();
    EXPECT_EQ(second.Line("state"), before) << "offset, last glyph name, name field and drawing";
    EXPECT_EQ(second.Line("unsaved"), "1");
    EXPECT_EQ(second.Finish(), 0);

    const std::string code = ReadBytes(home / "first.kod");
    ASSERT_FALSE(code.empty());
    ASSERT_NE(code.back(), '\n') << "the loaded code file's last line had no break, and still has none";
    EXPECT_EQ(ReadBytes(home / "second.kod"), code);
    EXPECT_EQ(ReadBytes(home / "second.kod.off"), ReadBytes(home / "first.kod.off"));
    EXPECT_TRUE(Copies(home).isEmpty()) << "a normal end leaves no copy: " << Copies(home).join(", ").toStdString();

    // Asked once, answered: the next editor is asked nothing.
    Editor third(home, {"look"});
    EXPECT_EQ(third.Finish(), 0);
    EXPECT_FALSE(third.Seen().join("\n").contains("asked"));
}

const char* SignalName(int number)
{
    return number == SIGTERM ? "SIGTERM" : number == SIGHUP ? "SIGHUP" : number == SIGINT ? "SIGINT" : "other";
}

// Whether an editor started next is asked anything about earlier work.
QString AskedAtNextStart(const TempFolder& home)
{
    Editor next(home, {"look"});
    EXPECT_EQ(next.Finish(), 0);
    const QStringList seen = next.Seen().filter("asked");
    return seen.join(" / ");
}

class RecoverySignalTest : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(EndSignals, RecoverySignalTest, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) { return SignalName(info.param); });

// Saved, then ended by the signal: the editor ends at once with status 0, leaves no copy, and
// the next start asks nothing.
TEST_P(RecoverySignalTest, AfterASaveTheEditorEndsCleanlyAndTheNextStartAsksNothing)
{
    TempFolder home;
    Editor editor(home, {"saved", Arg(home / "saved.kod")});
    EXPECT_EQ(editor.Line("unsaved"), "0");
    EXPECT_FALSE(editor.Line("ready").isEmpty());
    editor.Signal(GetParam());
    EXPECT_EQ(editor.Finish(), 0) << editor.Seen().join(" / ").toStdString();
    EXPECT_TRUE(Copies(home).isEmpty()) << Copies(home).join(", ").toStdString();
    EXPECT_EQ(AskedAtNextStart(home).toStdString(), "");
}

// Unsaved work, then the signal: status 0, the copy stays, and the next start offers exactly
// that work.
TEST_P(RecoverySignalTest, UnsavedWorkIsKeptAndOfferedAtTheNextStart)
{
    TempFolder home;
    const fs::path fixture = fs::path(PEMRA_TEST_DATA) / "unbroken_last_line.kod";
    Editor first(home, {"work", Arg(fixture), Arg(home / "first.kod")});
    const QString before = first.Line("state");
    ASSERT_FALSE(first.Line("ready").isEmpty());
    first.Signal(GetParam());
    EXPECT_EQ(first.Finish(), 0) << first.Seen().join(" / ").toStdString();
    EXPECT_EQ(Copies(home).filter(QRegularExpression("\\.copy$")).size(), 1) << Copies(home).join(", ").toStdString();

    Editor second(home, {"restore", Arg(home / "second.kod")});
    const QString asked = second.Line("asked");
    EXPECT_TRUE(asked.endsWith(QString::fromUtf8("| 4 znaky, posledný: č; x"))) << asked.toStdString();
    EXPECT_EQ(second.Line("state"), before);
    EXPECT_EQ(second.Line("unsaved"), "1");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(ReadBytes(home / "second.kod"), ReadBytes(home / "first.kod"));
    EXPECT_EQ(ReadBytes(home / "second.kod.off"), ReadBytes(home / "first.kod.off"));
    EXPECT_EQ(AskedAtNextStart(home).toStdString(), "");
}

// The signal comes while a question is open (closing with unsaved work): the editor still ends
// at once with status 0, and keeps the work for the next start.
TEST_P(RecoverySignalTest, AnOpenQuestionDoesNotHoldTheEndUp)
{
    TempFolder home;
    Editor first(home, {"asking"});
    ASSERT_FALSE(first.Line("ready").isEmpty());
    EXPECT_EQ(first.Line("asking"), QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru."));
    first.Signal(GetParam());
    EXPECT_EQ(first.Finish(), 0) << first.Seen().join(" / ").toStdString();
    Editor second(home, {"restore", Arg(home / "second.kod")});
    const QString asked = second.Line("asked");
    EXPECT_TRUE(asked.endsWith(QString::fromUtf8("| 2 znaky, posledný: minus"))) << asked.toStdString();
    EXPECT_EQ(second.Finish(), 0);
}

// The program itself, with a pair named on its command line: the loaded pair is saved work, so
// the signal ends it with status 0 and nothing to offer.
TEST_P(RecoverySignalTest, TheProgramWithALoadedPairEndsCleanly)
{
    TempFolder home;
    const fs::path fixture = fs::path(PEMRA_TEST_DATA) / "unbroken_last_line.kod";
    Editor editor(home, {Arg(fixture)}, QStringLiteral(EDITOR_PROGRAM));
    // Long enough for the load and for a copy's write to have come, were one written.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    editor.Signal(GetParam());
    EXPECT_EQ(editor.Finish(), 0) << editor.Seen().join(" / ").toStdString();
    EXPECT_TRUE(Copies(home).isEmpty()) << Copies(home).join(", ").toStdString();
    EXPECT_EQ(AskedAtNextStart(home).toStdString(), "");
}

TEST(RecoveryProcessTest, AnEditorKilledAfterASaveLeavesNothingToAsk)
{
    TempFolder home;
    Editor editor(home, {"saved", Arg(home / "saved.kod")});
    EXPECT_EQ(editor.Line("unsaved"), "0");
    EXPECT_FALSE(editor.Line("ready").isEmpty());
    editor.Kill();
    EXPECT_EQ(AskedAtNextStart(home).toStdString(), "");
    EXPECT_TRUE(Copies(home).filter(QRegularExpression("\\.copy$")).isEmpty()) << "removed at the next start";
}

// After a load of 100 000 glyphs, the copy holds the pair's identity and the changes, not the
// pair again; killed, the editor's work comes back as the loaded listing plus the changes.
TEST(RecoveryProcessTest, ALoadedPairIsKeptByItsIdentityAndRestoredFromItsFiles)
{
    TempFolder home;
    {
        EditorState state;
        for (int glyph = 0; glyph < 100000; ++glyph)
            state.GenerateGlyph("G" + std::to_string(glyph));
        SaveListings(state, home / "big.kod");
    }
    const qint64 listingBytes = QFileInfo(Arg(home / "big.kod")).size();
    ASSERT_GT(listingBytes, 20'000'000);

    Editor first(home, {"open", Arg(home / "big.kod"), Arg(home / "expected.kod")});
    EXPECT_EQ(first.Line("loaded", 60000), "100000");
    const QString before = first.Line("state", 60000);
    // "ready <size of the copy> <its path>"
    const qint64 copyBytes = first.Line("ready", 60000).section(' ', 0, 0).toLongLong();
    EXPECT_GT(copyBytes, 0) << "the changes are kept";
    EXPECT_LT(copyBytes, 64 * 1024) << "and the loaded pair is not written again";
    first.Kill();

    Editor second(home, {"restore", Arg(home / "restored.kod")});
    const QString asked = second.Line("asked", 60000);
    EXPECT_TRUE(asked.endsWith(QString::fromUtf8("| 100002 znakov, posledný: druhy"))) << asked.toStdString();
    EXPECT_EQ(second.Line("state", 60000), before);
    EXPECT_EQ(second.Line("unsaved", 60000), "1");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(ReadBytes(home / "restored.kod"), ReadBytes(home / "expected.kod"));
    EXPECT_EQ(ReadBytes(home / "restored.kod.off"), ReadBytes(home / "expected.kod.off"));
}

// Changed since the copy was written, the pair cannot carry the copy's changes: the next start
// says so, sets the copy aside and starts empty.
TEST(RecoveryProcessTest, APairChangedSinceItsCopyIsToldAndTheCopySetAside)
{
    TempFolder home;
    {
        EditorState state;
        state.GenerateGlyph("A");
        SaveListings(state, home / "pair.kod");
    }
    Editor first(home, {"open", Arg(home / "pair.kod"), Arg(home / "expected.kod")});
    ASSERT_FALSE(first.Line("ready").isEmpty());
    first.Kill();
    {
        EditorState state;
        state.GenerateGlyph("B");
        SaveListings(state, home / "pair.kod");
    }
    Editor second(home, {"restore", Arg(home / "restored.kod")});
    const QString asked = second.Line("asked");
    EXPECT_TRUE(asked.contains(QString::fromUtf8("sa odvtedy zmenila"))) << asked.toStdString();
    EXPECT_EQ(second.Line("unsaved"), "0");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(Copies(home).filter(QRegularExpression("\\.damaged$")).size(), 1) << Copies(home).join(", ").toStdString();
}

}  // namespace
}  // namespace pemra::test
