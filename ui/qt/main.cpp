// howa: the window of ホワリン.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "application_names.h"
#include "command_line.h"
#include "frmmain.h"
#include "instance_handover.h"
#include "message_service.h"
#include "qt_translation.h"
#include "signal_stop.h"
#include "single_instance.h"
#include "window_links.h"

int main(int argc, char** argv) {
    QApplication::setApplicationName("howa");
    // --help and --version are answered without a window (or a display).
    const howa::WindowArguments args = howa::parseWindowArguments(howa::argumentsOf(argc, argv), QDir::currentPath());
    if (args.action != howa::WindowArguments::Action::Window) return howa::answerWithoutWindow(argc, argv, args);

    // Taken before Qt takes it out of the environment.
    const howa::LaunchToken launch = howa::launchTokenOfThisStart();
    QApplication app(argc, argv);
    howa::installQtJapanese(app);
    howa::setApplicationNames();
    // The desktop entry's name, so that Wayland shells find its icon.
    QGuiApplication::setDesktopFileName(HOWA_DESKTOP_ID);

    howa::SignalStop signalStop;
    howa::MessageService messages;
    const QString socketPath = howa::handOverSocketPath();
    // A second copy hands its files to the running one, or tells the user;
    // either way it leaves the running copy's list and settings alone.
    auto lock = howa::claimSingleInstance(messages, howa::instanceLockPath(), [&] {
        return !args.files.empty() && howa::handOverFiles(socketPath, howa::HandOver{args.files, launch});
    });
    if (!lock) return 0;

    howa::OptionsRecord options;
    howa::FrmMain window(messages, options);
    howa::WindowLinks links(window, options, howa::dllStates());
    window.useSettingsFile(QCoreApplication::applicationDirPath().toStdString());
    howa::HandOverServer server;
    howa::deliverHandOvers(server, window);
    window.show();
    // A failure to listen is told over the shown window.
    QTimer::singleShot(0, &window, [&] { howa::listenForHandOvers(server, messages, &window); });
    if (!args.files.empty())
        QTimer::singleShot(0, &window, [&window, &args] { window.AddFilesToList(args.files); });
    return app.exec();
}
