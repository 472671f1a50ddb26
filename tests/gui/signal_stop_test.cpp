// SIGTERM and SIGHUP reach the real window as they do at a logout or a kill:
// the window started as a program of its own, the run stopped at once, no
// partial output and no temporary folder left, the exit code 128 + signal.
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "archiver/probe.h"
#include "engine/file_io.h"
#include "support/temp_dir.h"
#include "ui/qt/frmmain.h"
#include "ui/qt/signal_stop.h"
#include "ui/qt/window_links.h"

using namespace howa;

namespace {

namespace fs = std::filesystem;

// The window as main() builds it, with real message boxes, pressing
// Convert at once (but in mode "idle"). Mode "question": the output exists,
// and the signal comes while the overwrite question waits for an answer.
int runWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    SignalStop signalStop;
    const std::string mode = argv[2];
    MessageService messages;
    OptionsRecord options;
    options.pblnOptCmpDec = mode == "compressed";
    options.pblnOptNormalDec = !options.pblnOptCmpDec;
    FrmMain window(messages, options);
    WindowLinks links(window, options, dllStates());
    window.show();
    window.AddFilesToList({argv[3]});
    QTimer watch;
    if (mode == "question") {
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget()) {
                watch.stop();
                ::kill(::getpid(), SIGTERM);
            }
        });
        watch.start(10);
    }
    if (mode != "idle")
        QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>("cmdEnc")->click(); });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

bool anyNamed(const std::string& folder, const std::string& prefix) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

class SignalStopTest : public QObject {
    Q_OBJECT
private slots:
    void aSignalIsAConfirmedStop_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("when");  // "partial" output, "temp" folder, "ready", or "self"
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("count");
        QTest::newRow("SIGTERM while encoding") << "convert" << "partial" << SIGTERM << 1;
        QTest::newRow("SIGHUP while encoding") << "convert" << "partial" << SIGHUP << 1;
        QTest::newRow("SIGTERM while packing") << "compressed" << "temp" << SIGTERM << 1;
        QTest::newRow("a second SIGTERM ends it at once") << "convert" << "partial" << SIGTERM << 2;
        QTest::newRow("SIGTERM with no run") << "idle" << "ready" << SIGTERM << 1;
        QTest::newRow("SIGTERM at the overwrite question") << "question" << "self" << SIGTERM << 1;
    }
    void aSignalIsAConfirmedStop() {
        QFETCH(QString, mode);
        QFETCH(QString, when);
        QFETCH(int, signal);
        QFETCH(int, count);
        test::TempDir work, temp;
        // Large enough that the run is still going when the signal comes
        // (the stop comes long before its end); sparse, so quick to make.
        const std::string input = work.file("big.doc");
        {
            std::FILE* f = std::fopen(input.c_str(), "wb");
            QVERIFY(f);
            QCOMPARE(::ftruncate(::fileno(f), 256 << 20), 0);
            std::fclose(f);
        }
        const std::string output = work.file("big_E.txt");
        if (mode == "question") work.write("big_E.txt", "mine");

        QProcess window;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TEMP", QString::fromStdString(temp.path()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(temp.path()));
        window.setProcessEnvironment(env);
        window.start(QCoreApplication::applicationFilePath(), {"--window", mode, QString::fromStdString(input)});
        QVERIFY(window.waitForStarted());
        QVERIFY(window.waitForReadyRead(20000));

        // A guard against a hang, not a measure of speed.
        QDeadlineTimer guard(60000);
        if (when != "ready" && when != "self") {
            const std::string folder = when == "partial" ? work.path() : temp.path();
            const std::string prefix = when == "partial" ? kPartialPrefix : "howa-";
            while (!anyNamed(folder, prefix)) {
                QVERIFY2(window.state() == QProcess::Running, "the run ended before the signal");
                QVERIFY(!guard.hasExpired());
                QThread::usleep(200);
            }
        }
        if (when != "self")
            for (int i = 0; i < count; ++i) ::kill(static_cast<pid_t>(window.processId()), signal);
        QVERIFY2(window.waitForFinished(60000), "the window did not quit");
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 128 + signal);

        QCOMPARE(fs::file_size(input), uintmax_t(256) << 20);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(work.path())) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        const std::vector<std::string> expected =
            mode == "question" ? std::vector<std::string>{"big.doc", "big_E.txt"} : std::vector<std::string>{"big.doc"};
        QCOMPARE(left, expected);
        if (mode == "question") QCOMPARE(test::readFile(output), std::string("mine"));
        std::vector<std::string> inTemp;
        for (const auto& e : fs::directory_iterator(temp.path()))
            if (e.path().filename().string().rfind("howa-", 0) == 0) inTemp.push_back(e.path().filename().string());
        QVERIFY2(inTemp.empty(), inTemp.empty() ? "" : inTemp.front().c_str());
    }
};

int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[1]) == "--window") return runWindow(argc, argv);
    QCoreApplication app(argc, argv);
    SignalStopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "signal_stop_test.moc"
