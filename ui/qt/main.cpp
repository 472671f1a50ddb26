// howa: the window of ホワリン.
#include <QApplication>

#include "application_names.h"
#include "frmmain.h"
#include "message_service.h"
#include "single_instance.h"
#include "window_links.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    howa::setApplicationNames();

    howa::MessageService messages;
    // A second copy leaves the running one and its files alone.
    auto lock = howa::claimSingleInstance(messages, howa::instanceLockPath());
    if (!lock) return 0;

    howa::OptionsRecord options;
    howa::FrmMain window(messages, options);
    howa::WindowLinks links(window, options, howa::dllStates());
    window.useSettingsFile(QCoreApplication::applicationDirPath().toStdString());
    window.show();
    return app.exec();
}
