// One running copy where the temporary folder is shared: without
// XDG_RUNTIME_DIR the lock and the socket live in a private folder of the
// user's, so what another user plants in /tmp neither stops the window nor
// receives its files; both ends of a hand-over talk only to this user; a
// failure to listen is told; the launch's token crosses with the files.
// The other user is a child process that became nobody (needs root).
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/qt/instance_handover.h"
#include "ui/qt/single_instance.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

// The tests build temporary folders and drive the lock, the listening server and the sender
// against them, with forked children or a started program in the opposite role where one is
// needed. Environment guards must be in place before instanceLockPath() or handOverSocketPath() is
// called, since both answers are expected to follow the variables. Forked children answer through
// pipes or their exit status, because a failed check inside them would not reach the parent's
// results. Declaring HandOver as a metatype lets a signal spy keep it in a QVariant, from which
// the token test unpacks it.
Q_DECLARE_METATYPE(howa::HandOver)

namespace {

constexpr uid_t kNobody = 65534;

// Changes one variable for the guard's lifetime and puts the old state back. The had flag tells a
// variable that was set but empty from one that was absent. The name pointer is kept, not copied,
// so it has to outlive the guard; string literals do.
struct EnvVar {
    const char* name;
    QByteArray saved;
    bool had;
    EnvVar(const char* n, const QByteArray& value) : name(n), saved(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
        // QByteArray() is null and removes the variable, while an empty but non-null value would
        // set it to an empty string.
        if (value.isNull()) qunsetenv(n);
        else qputenv(n, value);
    }
    ~EnvVar() {
        if (had) qputenv(name, saved);
        else qunsetenv(name);
    }
};

// A shared temporary folder like /tmp (anyone may create, sticky), as the
// only temporary folder, and no runtime folder.
struct SharedTmp {
    // Must stay the first member: tmpdir below reads its path while being initialised. Destruction
    // runs in reverse, so the environment is restored before the folder object goes.
    TempDir dir;
    EnvVar runtime{"XDG_RUNTIME_DIR", QByteArray()};
    EnvVar temp{"TEMP", QByteArray()};
    EnvVar tmpdir{"TMPDIR", QByteArray::fromStdString(dir.path())};
    SharedTmp() { ::chmod(dir.path().c_str(), 01777); }
    QString file(const QString& name) const { return QString::fromStdString(dir.file(name.toStdString())); }
    // For user id 1000 this gives howa-instance-1000 in the shared folder. failedListenIsTold
    // occupies this name beforehand, so it has to match the one the program picks.
    std::string ownFolderName() const { return dir.file("howa-instance-" + std::to_string(::geteuid())); }
};

// A runtime folder of the test's own.
struct PrivateRuntime {
    TempDir dir;
    EnvVar runtime{"XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.path())};
    PrivateRuntime() { ::chmod(dir.path().c_str(), 0700); }
};

bool asRoot() { return ::geteuid() == 0; }

// The order matters: after setuid the process may no longer change its groups. Called by root,
// setgid and setuid replace the saved ids too, so there is no way back. It runs in forked children
// only, and _exit keeps them from running the parent's exit handlers.
void becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
}

// A listener in a child process at path; says how many bytes it was sent.
struct ChildListener {
    // The last kind splits ownership: the socket file belongs to root while the listening process
    // is nobody. Looking at the file's owner cannot reveal that; the peer's credentials can.
    enum class Who { NobodyThroughout, RootThroughout, RootBindsNobodyListens };
    pid_t pid = -1;
    int result = -1;

    // Returns once the child is listening or has failed, so a test can connect straight away
    // without a delay.
    ChildListener(const std::string& path, Who who, mode_t mode) {
        // The ready pipe carries one byte when listening has begun; the out pipe carries the final
        // byte count.
        int ready[2], out[2];
        if (::pipe(ready) != 0 || ::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            if (who == Who::NobodyThroughout) becomeNobody();
            int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
            if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
            ::chmod(path.c_str(), mode);
            // The change of user comes before listen() because Linux reports to a connecting
            // client the credentials the listener had when it called listen().
            if (who == Who::RootBindsNobodyListens) becomeNobody();
            if (::listen(s, 4) != 0) ::_exit(5);
            (void)!::write(ready[1], "r", 1);
            // Waits 1.5 seconds for one connection, longer than the 500 ms the test gives the
            // sender. Without a connection the total stays 0, the same as for a connection that
            // brought no data.
            long total = 0;
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 1500) > 0) {
                int c = ::accept(s, nullptr, nullptr);
                char buf[4096];
                // Reads until the sender closes its end. A failed accept leaves c negative and
                // skips the loop.
                for (ssize_t n; c >= 0 && (n = ::read(c, buf, sizeof buf)) > 0;) total += n;
            }
            (void)!::write(out[1], &total, sizeof total);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(out[1]);
        char c = 0;
        // The parent has closed its own write ends, so a child that exits early yields end of file
        // here instead of blocking for ever. The pid of -1 then makes received() answer -1.
        if (::read(ready[0], &c, 1) != 1) pid = -1;
        ::close(ready[0]);
        result = out[0];
    }
    // Bytes the listener received; -1 when it did not run.
    long received() {
        // May be called once: it closes the pipe and reaps the child. It blocks until the child
        // has finished, which takes the whole 1.5 seconds when nobody connects.
        if (pid < 0) return -1;
        long total = -1;
        if (::read(result, &total, sizeof total) != sizeof total) total = -1;
        ::close(result);
        ::waitpid(pid, nullptr, 0);
        return total;
    }
};

}  // namespace

class InstanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<HandOver>(); }

    void plantedLockAndSocketInTheSharedFolderAreIgnored_data() {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("Qt's runtime folder taken by a file") << false;
        QTest::newRow("Qt's runtime folder taken by another user") << true;
    }
    void plantedLockAndSocketInTheSharedFolderAreIgnored() {
        QFETCH(bool, otherUser);
        if (otherUser && !asRoot()) QSKIP("giving a folder to another user needs root");
        SharedTmp tmp;
        const passwd* pw = ::getpwuid(::geteuid());
        QVERIFY(pw);
        // Without XDG_RUNTIME_DIR, Qt falls back to a folder of this name in the temporary folder.
        // When the test runs as root both names are the same, and the loop harmlessly prepares
        // that one twice.
        const std::string squat = tmp.dir.file(std::string("runtime-") + pw->pw_name);
        const std::string rootSquat = tmp.dir.file("runtime-root");
        for (const std::string& s : {squat, rootSquat}) {
            if (otherUser) {
                ::mkdir(s.c_str(), 0700);
                QCOMPARE(::chown(s.c_str(), kNobody, kNobody), 0);
            } else {
                std::ofstream(s) << "x";
            }
        }
        // Where a lock and a listener were planted for every user.
        QLockFile planted(tmp.file("howa.lock"));
        // The lock is held by this live process, so it does not count as stale. A claim that used
        // this path could not obtain it.
        QVERIFY(planted.tryLock(0));
        QLocalServer plantedListener;
        QVERIFY(plantedListener.listen(tmp.file("howa-" + QString::number(::geteuid()) + ".socket")));
        int plantedConnections = 0;
        connect(&plantedListener, &QLocalServer::newConnection, [&] { ++plantedConnections; });

        WindowFixture f;
        MessageService first;
        first.script();
        auto lock = claimSingleInstance(first, instanceLockPath());
        QVERIFY(lock);
        // A non-null result is not enough here; failedListenIsTold accepts one where there is no
        // lock path at all.
        QVERIFY(lock->isLocked());
        QVERIFY(first.shown().empty());
        QVERIFY(isPrivateFolder(QFileInfo(instanceLockPath()).absolutePath().toStdString()));

        HandOverServer server;
        QVERIFY(server.listen(handOverSocketPath()));
        deliverHandOvers(server, *f.w);
        const std::string mine = f.make("報告書.doc");
        QVERIFY(handOverFiles(handOverSocketPath(), {mine}, 2000));
        QTRY_COMPARE(f.entries(), QStringList{QString::fromStdString(mine)});
        // One more round of events lets a connection still waiting at the planted listener be
        // counted before the comparison with zero.
        QCoreApplication::processEvents();
        QCOMPARE(plantedConnections, 0);
    }

    // The second copy's end: it talks to nothing of another user's.
    void secondCopyTalksOnlyToThisUsersCopy_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("mode");
        // Root is not held back by permission bits, so in these rows the refusal has to come from
        // handOverFiles itself, not from a failed connect. Each row spoils one property: the
        // file's owner, its mode, or the listener's user.
        QTest::newRow("a socket of another user's") << int(ChildListener::Who::NobodyThroughout) << 0700;
        QTest::newRow("my socket, open to everyone") << int(ChildListener::Who::RootThroughout) << 0777;
        QTest::newRow("my socket, a listener of another user's")
            << int(ChildListener::Who::RootBindsNobodyListens) << 0700;
    }
    void secondCopyTalksOnlyToThisUsersCopy() {
        if (!asRoot()) QSKIP("playing another user needs root");
        QFETCH(int, who);
        QFETCH(int, mode);
        TempDir shared;
        ::chmod(shared.path().c_str(), 01777);
        const std::string path = shared.file("howa.socket");
        ChildListener hostile(path, ChildListener::Who(who), mode_t(mode));
        QVERIFY(hostile.pid > 0);
        QVERIFY(!handOverFiles(QString::fromStdString(path), {"/home/victim/秘密.doc"}, 500));
        // A refusal alone would not show that the file name stayed here; the listener's count
        // does. A listener that never ran gives -1 and fails too.
        QCOMPARE(hostile.received(), 0L);
    }

    // The running copy's end: nothing another user sends joins the list,
    // even when its socket could be opened by them.
    void runningCopyTakesNothingFromAnotherUser() {
        if (!asRoot()) QSKIP("playing another user needs root");
        // Opened to 0755 below so that nobody can pass through the folder to the socket; otherwise
        // the child's connect would fail before the server was tested.
        TempDir folder;
        ::chmod(folder.path().c_str(), 0755);
        const std::string path = folder.file("howa.socket");
        WindowFixture f;
        HandOverServer server;
        // Listening creates the socket file, so its mode can be widened to 0777 only afterwards.
        QVERIFY(server.listen(QString::fromStdString(path)));
        deliverHandOvers(server, *f.w);
        ::chmod(path.c_str(), 0777);
        const std::string theirs = f.make("theirs.sh");
        pid_t child = ::fork();
        if (child == 0) {
            becomeNobody();
            int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
            // The kernel completes the connection from the listen queue, so the child can connect,
            // write and exit while the parent sits in waitpid without running its event loop.
            if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
            const std::string line = theirs + "\n";
            (void)!::write(s, line.data(), line.size());
            ::close(s);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QCOMPARE(WEXITSTATUS(status), 0);  // it did get through to the socket
        // Then a hand-over of this user's, which arrives after it.
        ::chmod(path.c_str(), 0700);
        const std::string mine = f.make("mine.txt");
        QVERIFY(handOverFiles(QString::fromStdString(path), {mine}, 2000));
        QTRY_COMPARE(f.entries(), QStringList{QString::fromStdString(mine)});
        // Gives a late entry from the other user's connection time to show up before the list is
        // compared again.
        QTest::qWait(100);
        QCOMPARE(f.entries(), QStringList{QString::fromStdString(mine)});
    }

    void failedListenIsTold_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("the socket's name is taken by a folder") << "folder at the socket";
        QTest::newRow("the private folder's name is taken by a file") << "file at the folder";
        QTest::newRow("the private folder is another user's") << "their folder";
    }
    void failedListenIsTold() {
        QFETCH(QString, why);
        if (why == "their folder" && !asRoot()) QSKIP("giving a folder to another user needs root");
        SharedTmp tmp;
        // Declared after tmp so that it is destroyed first: XDG_RUNTIME_DIR returns to the absent
        // state tmp made, and then to its original value.
        std::unique_ptr<PrivateRuntime> runtime;
        if (why == "folder at the socket") {
            runtime = std::make_unique<PrivateRuntime>();
            const std::string taken = runtime->dir.file("howa-" + std::to_string(::geteuid()) + ".socket");
            ::mkdir(taken.c_str(), 0700);
            // A file inside keeps the folder from being removed with a plain rmdir, so the
            // socket's name stays taken.
            std::ofstream(taken + "/keep") << "x";
        } else if (why == "file at the folder") {
            std::ofstream(tmp.ownFolderName()) << "x";
        } else {
            ::mkdir(tmp.ownFolderName().c_str(), 0700);
            QCOMPARE(::chown(tmp.ownFolderName().c_str(), kNobody, kNobody), 0);
        }
        MessageService messages;
        messages.script();
        HandOverServer server;
        QVERIFY(!listenForHandOvers(server, messages, nullptr));
        QCOMPARE(messages.texts().size(), size_t(1));
        const QString text = QString::fromStdString(messages.texts().front());
        // Only the first line is fixed; what follows may differ with the cause, and is printed on
        // failure.
        QVERIFY2(text.startsWith("あとから起動した「ホワリン」からファイルを受け取れません。\n"), qPrintable(text));
        if (why != "folder at the socket") {
            // No folder for a lock either: this copy runs on its own, and
            // nothing is made in the shared folder.
            QVERIFY(instanceLockPath().isEmpty());
            MessageService second;
            second.script();
            auto lock = claimSingleInstance(second, instanceLockPath());
            QVERIFY(lock);
            QVERIFY(second.shown().empty());
            QVERIFY(!QFileInfo::exists(tmp.file("howa.lock")));
        }
    }

    // The real second copy passes its launch's token on with its files.
    void launchTokenCrossesWithTheFiles() {
        PrivateRuntime runtime;
        WindowFixture f;
        MessageService first;
        first.script();
        auto lock = claimSingleInstance(first, instanceLockPath());
        QVERIFY(lock && lock->isLocked());
        HandOverServer server;
        QVERIFY(server.listen(handOverSocketPath()));
        // Attached before the second program starts, so its signal cannot be missed.
        QSignalSpy arrived(&server, &HandOverServer::arrived);
        const std::string file = f.make("a.txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.dir.path()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DESKTOP_STARTUP_ID", "gtk-launch-4242-host-howa-0_TIME123456");
        env.insert("XDG_ACTIVATION_TOKEN", "wl-token-τ");
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(HOWA_WINDOW_BIN, {QString::fromStdString(file)});
        QVERIFY(second.waitForStarted());
        // Waits by running the event loop, because the server lives in this thread and has to
        // serve the second program meanwhile. A blocking waitForFinished() would stop it.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(arrived.size(), 1);
        const auto handOver = arrived.front().front().value<HandOver>();
        QCOMPARE(handOver.launch.startupId, QByteArray("gtk-launch-4242-host-howa-0_TIME123456"));
        // The non-ASCII letter would expose a conversion that loses bytes on the way.
        QCOMPARE(handOver.launch.activationToken, QByteArray("wl-token-τ"));
        QCOMPARE(qlist(handOver.files), QStringList{QString::fromStdString(file)});
    }
};

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
