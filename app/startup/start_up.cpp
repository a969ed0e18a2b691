#include "start_up.h"

#include "Upemraznak.h"
#include "font_set_up_ahead.h"
#include "message_boxes.h"
#include "session_end.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <utility>
#include <vector>

namespace pemra {

namespace {

const QString kProgram = QStringLiteral(PEMRA_EXECUTABLE);

// malloc's own starting threshold, kept fixed.
constexpr int kOwnMappingBytes = 128 * 1024;

bool IsHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

bool IsVersion(const QString& argument)
{
    return argument == QLatin1String("--version") || argument == QLatin1String("-v");
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// While the application starts, Qt's messages are held back. When no platform can be
// initialised, Qt explains it in several lines and then aborts, leaving a core dump; the
// program's one line replaces them, and it ends with status 1.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> g_heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    if (type == QtFatalMsg) {
        Print(stderr, NoGraphicalSessionText() + QLatin1Char('\n'));
        std::_Exit(1);
    }
    g_heldMessages.push_back({type, text});
}

void ReleaseMessages(QtMessageHandler previous)
{
    qInstallMessageHandler(previous);
    const QMessageLogContext context;
    for (const HeldMessage& message : std::exchange(g_heldMessages, {}))
        previous(message.type, context, message.text);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && IsHelp(argument)) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (options && IsVersion(argument)) {
            line.action = CommandLine::Action::Version;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (line.action == CommandLine::Action::Run) {
                line.action = CommandLine::Action::Error;
                line.error = QString::fromUtf8("neznáma voľba „%1“").arg(argument);
            }
        } else if (line.file.isEmpty() && !argument.isEmpty()) {
            line.file = QFileInfo(argument).absoluteFilePath();
        } else if (line.action == CommandLine::Action::Run) {
            line.action = CommandLine::Action::Error;
            line.error = QString::fromUtf8("otvoriť sa dá len jeden súbor, nie aj „%1“").arg(argument);
        }
    }
    if (line.action != CommandLine::Action::Run)
        line.file.clear();
    return line;
}

QString HelpText()
{
    return QString::fromUtf8(
               "Použitie: %1 [VOĽBA] [SÚBOR]\n"
               "Pemra Editor Znakov: návrh znakov 5 × 8 bodov a ich tabuliek RETLW pre PIC.\n"
               "\n"
               "SÚBOR je súbor kódov (*.kod) alebo súbor offsetov vedľa neho (*.kod.off);\n"
               "editor sa spustí s načítanou dvojicou týchto súborov.\n"
               "\n"
               "  -h, --help      vypíše tento návod a skončí\n"
               "  -v, --version   vypíše verziu a skončí\n"
               "\n"
               "Editor potrebuje grafické prostredie (X11 alebo Wayland); bez neho sa dá spustiť\n"
               "cez xvfb-run, napríklad: xvfb-run -a %1\n")
        .arg(kProgram);
}

QString VersionText()
{
    return QString::fromUtf8("Pemra Editor Znakov %1\n").arg(QStringLiteral(PEMRA_VERSION));
}

QString NoGraphicalSessionText()
{
    return QString::fromUtf8("%1: editor potrebuje grafické prostredie (X11 alebo Wayland) a žiadne nie je "
                             "dostupné; bez neho ho spustite cez xvfb-run, napríklad: xvfb-run -a %1")
        .arg(kProgram);
}

bool HasGraphicalSession(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return true;
    }
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}

int RunEditor(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Answered before Qt starts, so that they need no display. Qt's own options may stand
    // among the arguments still; anything else is looked at once Qt has taken those.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (IsHelp(argument)) {
            Print(stdout, HelpText());
            return 0;
        }
        if (IsVersion(argument)) {
            Print(stdout, VersionText());
            return 0;
        }
    }
    if (!HasGraphicalSession(arguments)) {
        Print(stderr, NoGraphicalSessionText() + QLatin1Char('\n'));
        return 1;
    }

    // Blocks of a listing's size (megabytes: a loaded file, its line ends, the recovery copy's
    // batch) are mapped on their own and go back to the system when freed. Left to itself, malloc
    // raises this threshold to the largest block freed so far, after which such blocks come from
    // the heap and stay with the process when freed.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    FontSetUpAhead fonts;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    QApplication application(argc, argv);
    ReleaseMessages(previous);
    InitialiseApplication();
    fonts.Wait();

    const CommandLine line = ParseCommandLine(QCoreApplication::arguments().mid(1));
    if (line.action == CommandLine::Action::Error) {
        Print(stderr, QString::fromUtf8("%1: %2\nViac povie „%1 --help“.\n").arg(kProgram, line.error));
        return 2;
    }

    TFormZnak FormZnak;
    const SessionEnd sessionEnd(application, FormZnak);
    FormZnak.show();
    // Once the window is on the screen, the work of an editor that did not end is offered.
    QTimer::singleShot(0, &FormZnak, &TFormZnak::OfferRecovery);
    // Loaded once the window is up, so that an error box has the window behind it.
    if (!line.file.isEmpty())
        QTimer::singleShot(0, &FormZnak, [&FormZnak, file = line.file] {
            FormZnak.OpenPair(file);
            // What the load's checks and readings used for a moment goes back to the system,
            // not kept by malloc for allocations that a settled editor will not make.
            malloc_trim(0);
        });
    return application.exec();
}

}  // namespace pemra
