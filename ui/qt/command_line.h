// The window's command line: howa [FILE...], --help, --version. Parsing
// needs no application object, so --help and --version never open a window.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace howa {

struct WindowArguments {
    enum class Action { Window, Help, Version, Error };
    Action action = Action::Window;
    // Full paths, as a drop from a file manager gives them.
    std::vector<std::string> files;
    QString error;
};

// arguments as QCoreApplication::arguments() gives them (program first);
// relative file names count from currentFolder.
WindowArguments parseWindowArguments(const QStringList& arguments, const QString& currentFolder);

// The texts of --help and --version.
QString windowHelpText();
QString windowVersionText();

// Prints the help, the version or the usage error (with its own
// application object, no window) and gives the exit status.
int answerWithoutWindow(int argc, char** argv, const WindowArguments& args);

// argv as text, before any application object exists.
QStringList argumentsOf(int argc, char** argv);

}  // namespace howa
