// The window's start: its command line, files handed to a copy that is
// already running, the second copy's message, and Qt's Japanese texts.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <sys/stat.h>

#include "howa_version.h"
#include "ui/qt/command_line.h"
#include "ui/qt/instance_handover.h"
#include "ui/qt/qt_translation.h"
#include "ui/qt/single_instance.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

namespace {

using Action = WindowArguments::Action;

// A runtime folder of our own, so the lock and the socket are the test's.
struct RuntimeFolder {
    TempDir dir;
    // Initialised before the constructor body runs, so it holds the value from before the
    // override.
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // The XDG rules require the runtime folder to be accessible to its owner alone, hence the mode
    // 0700 set first.
    RuntimeFolder() {
        ::chmod(dir.path().c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.path()));
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", saved); }
};

// The child process gets the same runtime folder as the test, so both work out the same lock and
// socket paths. The offscreen platform frees it from needing a display.
QProcessEnvironment windowEnvironment(const RuntimeFolder& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.dir.path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other tests. The translation is installed on the
    // application object and so holds for all of them.
    void initTestCase() { QVERIFY(installQtJapanese(*QCoreApplication::instance())); }

    // Relative names are resolved against the folder passed in: "sub/../b.doc" with "/work/here"
    // becomes "/work/here/b.doc". Nothing on disk is needed for that. Help, version and error
    // results carry no files, even when a file was named.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("nothing") << QStringList{} << int(Action::Window) << QStringList{};
        QTest::newRow("relative and absolute")
            << QStringList{"a.txt", "sub/../b.doc", "/data/c"} << int(Action::Window)
            << QStringList{"/work/here/a.txt", "/work/here/b.doc", "/data/c"};
        QTest::newRow("a name like an option after --")
            << QStringList{"--", "-x.txt"} << int(Action::Window) << QStringList{"/work/here/-x.txt"};
        QTest::newRow("--help") << QStringList{"a.txt", "--help"} << int(Action::Help) << QStringList{};
        QTest::newRow("-h") << QStringList{"-h"} << int(Action::Help) << QStringList{};
        QTest::newRow("--version") << QStringList{"--version"} << int(Action::Version) << QStringList{};
        QTest::newRow("-v") << QStringList{"-v"} << int(Action::Version) << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--bogus", "a.txt"} << int(Action::Error) << QStringList{};
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        // The first argument stands for the program's name, as in argv, and must not turn up among
        // the files.
        const WindowArguments parsed = parseWindowArguments(QStringList{"howa"} + args, "/work/here");
        QCOMPARE(int(parsed.action), action);
        QCOMPARE(qlist(parsed.files), files);
        // The error text is filled exactly when the action is Error.
        QCOMPARE(parsed.error.isEmpty(), action != int(Action::Error));
    }

    // What a wrong command line is told, in Japanese as everything else.
    void commandLineErrorsAreJapanese_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("long") << QStringList{"--bogus", "a.txt"} << QString("不明なオプションです: --bogus");
        QTest::newRow("short") << QStringList{"-x"} << QString("不明なオプションです: -x");
        // Several unknown options are reported in one message, joined by a comma and in the order
        // given.
        QTest::newRow("two") << QStringList{"--no", "-z"} << QString("不明なオプションです: --no, -z");
        // A known option with an unwanted value gets a message of its own, which does not name the
        // option.
        QTest::newRow("a value") << QStringList{"--help=yes"} << QString("オプションに値は付けられません。");
    }
    void commandLineErrorsAreJapanese() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const WindowArguments parsed = parseWindowArguments(QStringList{"howa"} + args, "/work/here");
        QCOMPARE(int(parsed.action), int(WindowArguments::Action::Error));
        QCOMPARE(parsed.error, error);
    }

    // Files named on the command line meet the same checks as a drop.
    void commandLineFilesAreCheckedAsADrop() {
        // One window gets the names through the command line, the other through a drop. Entries
        // and messages must then match.
        WindowFixture dropped, started;
        // Of these five names just one may reach the list: the folder, the empty file, the
        // repeated name and the missing file are turned away.
        const QStringList names{"plain.txt", "folder", "empty.bin", "plain.txt", "missing.doc"};
        started.make("plain.txt");
        started.make("folder/");
        started.make("empty.bin", "");
        const WindowArguments args =
            parseWindowArguments(QStringList{"howa"} + names, QString::fromStdString(started.dir.path()));
        started.w->AddFilesToList(args.files);
        // The drop uses the paths the parser produced, so both windows see identical names and
        // their messages can be compared word for word.
        QStringList full;
        for (const std::string& f : args.files) full << QString::fromStdString(f);
        dropped.drop(full);
        QCOMPARE(started.entries(), dropped.entries());
        QCOMPARE(started.entries().size(), 1);
        QCOMPARE(qlist(started.messages.texts()), qlist(dropped.messages.texts()));
        // Without this, two windows that both said nothing would pass as equal.
        QVERIFY(!started.messages.texts().empty());
    }

    // The real second copy hands its files over and ends without a word.
    void secondCopyHandsItsFilesToTheRunningOne() {
        // Must come before the lock and socket paths are asked for, so that they fall inside this
        // folder.
        RuntimeFolder runtime;
        WindowFixture f;
        MessageService first;
        first.script();
        // The test process itself plays the running copy: it holds the lock, so the program
        // started below finds it taken.
        auto lock = claimSingleInstance(first, instanceLockPath());
        QVERIFY(lock);
        HandOverServer server;
        QVERIFY(server.listen(handOverSocketPath()));
        QVERIFY(handOverSocketPath().contains(QString::number(::geteuid())));
        deliverHandOvers(server, *f.w);
        // Minimised on purpose, so that the check further down proves the hand-over brings the
        // window back.
        f.w->showMinimized();

        const std::string a = f.make("報告書.doc"), b = f.make("b c.txt"), folder = f.make("folder/");
        QProcess second;
        second.setProcessEnvironment(windowEnvironment(runtime));
        second.setWorkingDirectory(QString::fromStdString(f.dir.path()));
        // One absolute and two relative names. The relative ones are relative to the child's
        // working folder, which the running copy does not share, yet the list must end up with
        // full paths.
        second.start(HOWA_WINDOW_BIN, {"報告書.doc", QString::fromStdString(b), "folder"});
        QVERIFY(second.waitForStarted());
        // The retry macro keeps this thread's event loop turning. The server lives in the same
        // thread, so a blocking wait would leave the child without an answer.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Waited for separately, because the files may be added after the child has ended.
        QTRY_COMPARE(f.list()->count(), 2);
        QCOMPARE(f.entries(), (QStringList{QString::fromStdString(a), QString::fromStdString(b)}));
        QCOMPARE(f.messages.shown().size(), size_t(1));  // the folder, as a drop would tell
        QVERIFY(!f.w->isMinimized());
        QVERIFY(first.shown().empty());
        // The running copy keeps its claim after serving another one.
        QVERIFY(lock->isLocked());
    }

    // Without files, or with no copy answering, the message comes above
    // every window, the always-on-top main window included.
    void secondCopyWithoutFilesIsToldAboveEveryWindow() {
        QTemporaryDir dir;
        const QString path = dir.filePath("howa.lock");
        MessageService first, second;
        first.script();
        // Held until the end of the test, so both claims in the loop fail.
        auto held = claimSingleInstance(first, path);
        QVERIFY(held);
        const std::vector<std::string> files{"/nowhere/a.txt"};
        // The first pass has nothing to hand over; the second tries a socket nobody listens on.
        // Both must end in the same message.
        for (bool withFiles : {false, true}) {
            bool onTop = false;
            QString text;
            // claimSingleInstance blocks while its box is open, so the click is queued beforehand
            // and runs inside the box's own event loop. A box left unanswered would hang the test.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            auto handOver = [&] { return withFiles && handOverFiles(dir.filePath("none.socket"), files, 200); };
            QVERIFY(!claimSingleInstance(second, path, handOver));
            QCOMPARE(text, QString("「ホワリン」は既に実行中です。"));
            QVERIFY(onTop);
        }
        // One message for each pass, none doubled or skipped.
        QCOMPARE(second.shown().size(), size_t(2));
    }

    // --help and --version need no display: they print and end.
    void helpAndVersionOpenNoWindow() {
        RuntimeFolder runtime;
        QProcessEnvironment env = windowEnvironment(runtime);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");  // would abort if a window were made
        for (const char* word : {"--help", "--version"}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(HOWA_WINDOW_BIN, {QString(word)});
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), 0);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            // The help text is recognised by its mention of --version, the version output by the
            // number compiled into this test.
            QVERIFY2(out.contains(QString(word) == "--help" ? "--version" : "Version " HOWA_VERSION), qPrintable(out));
        }
    }

    // Standard buttons and dialogs speak Japanese like everything else.
    void qtTextsAreJapanese() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        QVERIFY(box.button(QMessageBox::Yes)->text().contains("はい"));
        QVERIFY(box.button(QMessageBox::No)->text().contains("いいえ"));
        QVERIFY(box.button(QMessageBox::Cancel)->text().contains("キャンセル"));
        QFileDialog dialog;
        // Only Qt's own dialog is built from widgets that can be searched; a native one would
        // offer no label to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* fileName = dialog.findChild<QLabel*>("fileNameLabel");
        QVERIFY(fileName);
        QVERIFY2(fileName->text().contains("ファイル名"), qPrintable(fileName->text()));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
