// Takes the pictures of the options window's two pages and of the version
// window, as a user sees them next to the main window:
//   howa-window-shots OUT-FOLDER
//   howa-window-shots --start PROGRAM-FOLDER OUT.png   the start with that
//       folder's Setting.ini, then a move of the main window: the whole screen
// The archivers are those of the program's own build (all but UnGCA32).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "ui/qt/frmmain.h"
#include "ui/qt/window_links.h"

namespace {

void settle(int ms = 400) {
    for (int i = 0; i < ms / 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// The window with its title bar, as the screen shows it.
bool shoot(QWidget* window, const QString& path) {
    settle();
    const QRect r = window->frameGeometry();
    QPixmap shot = window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "could not save %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("wrote %s\n", path.toLocal8Bit().constData());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("howa");
    if (argc < 2) {
        std::fprintf(stderr, "usage: howa-window-shots OUT-FOLDER\n");
        return 2;
    }
    if (QString(argv[1]) == "--start" && argc >= 4) {
        howa::MessageService messages;
        howa::OptionsRecord options;
        howa::FrmMain window(messages, options);
        howa::WindowLinks links(window, options, howa::dllStates());
        window.useSettingsFile(argv[2]);
        window.show();
        settle(800);
        window.move(window.pos() + QPoint(120, 60));
        settle(800);
        QPixmap shot = window.screen()->grabWindow(0);
        window.close();
        return shot.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    howa::DllStateTexts states;
    const std::string v = " ....Version. " + howa::versionText(100);
    states.gstrVerUnlha = "UNLHA32.DLL" + v;
    states.gstrVerCab = "CAB32.DLL" + v;
    states.gstrVerTar = "TAR32.DLL" + v;
    states.gstrVerUnzip = "UNZIP32.DLL" + v;
    states.gstrVerUnrar = "UNRAR32.DLL" + v;
    states.gstrVerUngca = howa::absentText("UnGCA32.DLL");

    howa::MessageService messages;
    howa::OptionsRecord options;
    howa::FrmMain window(messages, options);
    howa::WindowLinks links(window, options, states);
    window.move(40, 40);
    window.show();
    settle();
    links.showDocked();
    settle();

    // Page 1 with the format chosen by hand; page 2 with a chosen folder.
    howa::FrmOptions& opt = links.frmOptions();
    opt.findChild<QCheckBox*>("chkSelectCmp")->click();
    auto* kinds = opt.findChild<QComboBox*>("cmbKindCmp");
    kinds->setCurrentIndex(0);
    bool ok = shoot(&opt, out + "/options-1.png");
    opt.tabStrip()->tabBar()->setCurrentIndex(1);
    opt.findChild<QCheckBox*>("chkSelectDisp")->click();
    opt.findChild<QLineEdit*>("txtPackFileDisp")->setText("/home/howa/解凍");
    ok &= shoot(&opt, out + "/options-2.png");

    QTimer::singleShot(600, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmAbout" && w->isVisible()) {
                ok &= shoot(w, out + "/about.png");
                static_cast<QDialog*>(w)->accept();
            }
    });
    links.showModal();
    return ok ? 0 : 1;
}
