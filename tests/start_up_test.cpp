/*
 * Checks how command-line arguments become an action, a file path and an error text. A table
 * drives the first test: every row is parsed once and all three results are compared, while the
 * second test looks at the wording of the errors.
 */
#include "start_up.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pemra::test {
namespace {

using Action = CommandLine::Action;

struct Case {
    QStringList arguments;
    Action action;
    QString file;  // relative to the current folder
};

TEST(CommandLineTest, ReadsOnePairAndTheUsualOptions)
{
    // Help wins over a file and even over an unknown option, and after "--" even "--help" is a
    // file name.
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"font.kod"}, Action::Run, "font.kod"},
        {{"font.kod.off"}, Action::Run, "font.kod.off"},
        {{"/abs/font.kod"}, Action::Run, "/abs/font.kod"},
        {{"--", "-font.kod"}, Action::Run, "-font.kod"},
        {{"--help"}, Action::Help, ""},
        {{"font.kod", "-h"}, Action::Help, ""},
        {{"--bogus", "--help"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"-v", "font.kod"}, Action::Version, ""},
        {{"--bogus"}, Action::Error, ""},
        {{"a.kod", "b.kod"}, Action::Error, ""},
        {{"--", "--help"}, Action::Run, "--help"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, c.action) << what;
        // Rows without a file expect an empty string, since an empty relative name would otherwise
        // resolve to the current folder. A path that is already absolute stays as it is.
        const QString expected = c.file.isEmpty() ? QString() : QDir::current().absoluteFilePath(c.file);
        EXPECT_EQ(line.file, QDir::cleanPath(expected)) << what;
        EXPECT_EQ(line.error.isEmpty(), c.action != Action::Error) << what;
    }
}

TEST(CommandLineTest, ErrorsNameWhatIsWrong)
{
    EXPECT_EQ(ParseCommandLine({"--bogus"}).error, QString::fromUtf8("neznáma voľba „--bogus“"));
    EXPECT_TRUE(ParseCommandLine({"a.kod", "b.kod"}).error.contains(QString::fromUtf8("„b.kod“")));
}

}  // namespace
}  // namespace pemra::test
