// Drives the window as a user would, for measurements and the screenshot:
//   howa-window-driver speed FILE        convert FILE in the window, print figures
//   howa-window-driver shot OUT.png FILE...   list the files, save a picture
//   howa-window-driver run convert|restore DEST FILE...   one run over the files into DEST
// Message boxes are answered by script, so nothing waits for a person.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "ui/qt/frmmain.h"

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

int speed(howa::FrmMain& w, howa::MessageService& messages, const QString& file) {
    w.AddFilesToList({file.toStdString()});
    PaintCounter counter;
    for (QWidget* child : w.findChildren<QWidget*>()) child->installEventFilter(&counter);

    // While the run goes on: move the window every 50 ms, and note the
    // longest wait of a 10 ms timer (how late a stop press would be seen).
    QTimer mover, probe;
    int moves = 0;
    qint64 last = 0, longest = 0;
    QElapsedTimer clock;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        w.move(w.pos() + QPoint(moves % 2 ? -4 : 4, 0));
        ++moves;
    });
    QObject::connect(&probe, &QTimer::timeout, [&] {
        qint64 now = clock.elapsed();
        if (last) longest = qMax(longest, now - last);
        last = now;
    });
    messages.onShow = [&](const howa::ShownBox&) {
        mover.stop();
        probe.stop();
    };
    mover.start(50);
    probe.start(10);
    clock.start();
    w.findChild<QPushButton*>("cmdEnc")->click();
    qint64 ms = clock.elapsed();
    std::string last_message = messages.shown().empty() ? "" : messages.shown().back().text;
    std::printf("ms=%lld paints=%d moves=%d longest_gap_ms=%lld message=%s caption=%s\n", static_cast<long long>(ms),
                counter.paints, moves, static_cast<long long>(longest), last_message.c_str(),
                w.windowTitle().toStdString().c_str());
    return last_message == "変換終了" ? 0 : 1;
}

int shot(howa::FrmMain& w, const QString& out, const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    w.AddFilesToList(paths);
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    // The frame too, when a window manager draws one.
    const QRect frame = w.frameGeometry();
    QPixmap picture = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull() || picture.width() < 10) picture = w.grab();
    return picture.save(out) ? 0 : 1;
}

// One whole run as a user would make it: the files listed, the output folder
// set, the button pressed; every question answered Yes.
int run(howa::FrmMain& w, howa::MessageService& messages, bool convert, const QString& dest, const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    w.AddFilesToList(paths);
    auto* box = w.findChild<QCheckBox*>("chkPDisp");
    if (!box->isChecked()) box->click();
    w.findChild<QLineEdit*>("txtFileDisp")->setText(dest);
    w.findChild<QPushButton*>(convert ? "cmdEnc" : "cmdDec")->click();
    std::string last = messages.shown().empty() ? "" : messages.shown().back().text;
    std::printf("message=%s caption=%s\n", last.c_str(), w.windowTitle().toStdString().c_str());
    return last == (convert ? "変換終了" : "復元終了") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    if (args.size() < 3 || (args[1] != "speed" && args[1] != "shot" && args[1] != "run") ||
        (args[1] == "run" && args.size() < 5)) {
        std::fprintf(stderr, "usage: howa-window-driver speed FILE | shot OUT.png FILE... | run convert|restore DEST FILE...\n");
        return 2;
    }
    howa::MessageService messages;
    messages.script();
    howa::OptionsRecord options;
    options.pblnOptCmpDec = false;  // standard conversion, as howa-cli --mode normal
    options.pblnOptNormalDec = true;
    howa::FrmMain w(messages, options);
    w.show();
    w.move(40, 40);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (args[1] == "speed") return speed(w, messages, args[2]);
    if (args[1] == "run") return run(w, messages, args[2] == "convert", args[3], args.mid(4));
    return shot(w, args[2], args.mid(3));
}
