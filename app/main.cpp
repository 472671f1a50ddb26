// howa: the window of ホワリン.
#include <QApplication>

#include "frmmain.h"
#include "message_service.h"
#include "single_instance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("howa");
    QApplication::setApplicationDisplayName("ホワリン");

    howa::MessageService messages;
    // A second copy leaves the running one and its files alone.
    auto lock = howa::claimSingleInstance(messages, howa::instanceLockPath());
    if (!lock) return 0;

    howa::OptionsRecord options;
    howa::FrmMain window(messages, options);
    window.show();
    return app.exec();
}
