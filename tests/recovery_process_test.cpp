// The editor as a separate process: killed with SIGKILL, started again, its work restored.
#include "temp_folder.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace pemra::test {
namespace {

namespace fs = std::filesystem;

// One run of the editor (the recovery probe), with its own data and configuration folders.
class Editor {
public:
    Editor(const TempFolder& home, QStringList arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(RECOVERY_PROBE), arguments);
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

}  // namespace
}  // namespace pemra::test
