// Takes the pictures of Qt's standard dialogs as the window shows them, in
// Japanese: the close question (はい/いいえ), the open dialog of ファイル追加,
// and the second copy's message above the always-on-top main window.
//   howa-dialog-shots OUT-FOLDER FILE...
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "ui/qt/application_names.h"
#include "ui/qt/frmmain.h"
#include "ui/qt/qt_translation.h"
#include "ui/qt/window_links.h"

namespace {

void settle(int ms = 500) {
    for (int i = 0; i < ms / 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save(const QPixmap& shot, const QString& path) {
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "could not save %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("wrote %s\n", path.toLocal8Bit().constData());
    return true;
}

// Once the modal dialog of kind T is up: the screen, then close it.
template <class T>
void whenUp(const QString& path, bool& ok, std::function<void(T*)> close) {
    QTimer::singleShot(800, [=, &ok] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "no dialog for %s\n", path.toLocal8Bit().constData());
            ok = false;
            return;
        }
        settle();
        ok &= save(dialog->screen()->grabWindow(0), path);
        close(dialog);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    howa::installQtJapanese(app);
    howa::setApplicationNames();
    if (argc < 2) {
        std::fprintf(stderr, "usage: howa-dialog-shots OUT-FOLDER FILE...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    howa::MessageService messages;
    howa::OptionsRecord options;
    howa::FrmMain window(messages, options);
    howa::WindowLinks links(window, options, howa::dllStates());
    window.move(30, 30);
    window.show();
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) files.push_back(argv[i]);
    window.AddFilesToList(files);
    settle();
    bool ok = true;

    whenUp<QMessageBox>(out + "/dialog-close.png", ok,
                        [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    window.close();  // the list is not empty: the question comes

    whenUp<QFileDialog>(out + "/dialog-open.png", ok, [](QFileDialog* d) { d->reject(); });
    window.mnuAddFile_Click();

    whenUp<QMessageBox>(out + "/dialog-running.png", ok, [](QMessageBox* box) { box->accept(); });
    howa::MessageService().showAboveAll("「ホワリン」は既に実行中です。", howa::MsgButtons::Ok,
                                        howa::MsgIcon::Information);
    return ok ? 0 : 1;
}
