#pragma once

#include <QString>
#include <QStringList>

namespace pemra {

// What the command line asks for: pemra_znak_editor [--help | --version] [FILE], FILE being a
// code file (*.kod) or its offset file (*.kod.off).
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;   // the pair to open, or empty
    QString error;  // what is wrong with the command line, for Error
};

// Reads the arguments after the program's name, once Qt has taken its own (-platform...).
CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();
// The one line printed when there is no graphical session to show the window in.
QString NoGraphicalSessionText();

// True when Qt has somewhere to show the window: an X display, a Wayland display, or a
// platform chosen explicitly (-platform or QT_QPA_PLATFORM).
bool HasGraphicalSession(const QStringList& arguments);

// The whole program: answers --help and --version without a display, refuses to start without
// a graphical session, and otherwise shows the editor, with the pair named on the command line.
int RunEditor(int argc, char* argv[]);

}  // namespace pemra
