// A start handed to the running copy under a window manager (openbox on
// Xvfb, run_with_wm.sh): the launcher's startup notification is closed by
// the running copy, as a desktop's launch monitor sees it on the root
// window, and the running window comes to the front.
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include "ui/qt/instance_handover.h"
#include "ui/qt/single_instance.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

namespace {

// What a launch monitor reads: the startup-notification messages sent to
// the root window, each put together from its 20-byte pieces.
class RootWatcher {
public:
    // Uses a connection of its own, so Qt's event handling cannot consume what the watcher waits
    // for. On failure root_ stays 0 and ok() is false; xcb_connect never returns null, so the
    // destructor can still disconnect.
    RootWatcher() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Serves two ends: serverTime() needs the property events, and startup-notification
        // messages are sent to the root window with this same mask.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        xcb_flush(c_);
    }
    ~RootWatcher() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_) && root_ != 0; }

    // The X server's time now, as a launcher puts it in a startup id.
    uint32_t serverTime() {
        // X has no plain request for the time, but the event caused by a property change carries
        // the server's timestamp. Rewriting a probe property therefore yields it.
        const xcb_atom_t probe = atom("_HOWA_TEST_TIME");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, probe, XCB_ATOM_STRING, 8, 1, "x");
        xcb_flush(c_);
        for (;;) {
            xcb_generic_event_t* e = xcb_wait_for_event(c_);
            // Null means the connection broke; 0 is returned rather than waiting for ever.
            if (!e) return 0;
            uint32_t time = 0;
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->atom == probe) time = p->time;
            } else {
                // Messages that arrive while waiting for the timestamp are kept, so a later
                // messages() call still reports them.
                take(e);
            }
            std::free(e);
            if (time) return time;
        }
    }

    // Messages complete so far, with the window each came from.
    const std::vector<std::pair<uint32_t, QByteArray>>& messages() {
        // Takes what has already arrived and does not block, so callers have to poll. The returned
        // reference is to the list that later calls extend.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            take(e);
            std::free(e);
        }
        return done_;
    }

private:
    xcb_atom_t atom(const char* name) {
        // The 0 asks the server to create the atom if it does not exist yet, so the watcher may
        // start before any sender. A failed request gives 0.
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    void take(xcb_generic_event_t* e) {
        // The top bit marks events made with SendEvent, as client messages are; without the mask
        // they would not compare equal.
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return;
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->format != 8 || (m->type != begin_ && m->type != more_)) return;
        // Pieces are gathered per window, so messages from two senders may interleave without
        // mixing.
        QByteArray& text = pending_[m->window];
        if (m->type == begin_) text.clear();
        const char* d = reinterpret_cast<const char*>(m->data.data8);
        const qsizetype n = qstrnlen(d, 20);
        text.append(d, n);
        // A zero byte within the 20 ends the message. A text of 36 characters comes as 20 and 16;
        // one of exactly 40 needs a third piece with n = 0 to be completed.
        if (n < 20) {
            done_.emplace_back(m->window, text);
            pending_.erase(m->window);
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t begin_ = 0, more_ = 0;
    std::map<uint32_t, QByteArray> pending_;
    std::vector<std::pair<uint32_t, QByteArray>> done_;
};

}  // namespace

class LaunchFeedbackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Skipping here skips the whole class, not just one test.
        if (QGuiApplication::platformName() != "xcb") QSKIP("needs the xcb platform with a window manager");
    }

    void handedOverStartIsCompletedByTheRunningCopy() {
        TempDir runtime;
        ::chmod(runtime.path().c_str(), 0700);
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
        RootWatcher watcher;
        QVERIFY(watcher.ok());

        WindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        MessageService first;
        first.script();
        auto lock = claimSingleInstance(first, instanceLockPath());
        QVERIFY(lock && lock->isLocked());
        HandOverServer server;
        QVERIFY(server.listen(handOverSocketPath()));
        deliverHandOvers(server, *f.w);
        // Another window is in front and has the focus.
        QWidget other;
        other.setWindowTitle("other");
        other.resize(600, 400);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        // Without this, the final check that the window is active could pass though nothing had
        // raised it.
        QVERIFY(!f.w->isActiveWindow());

        // The process id keeps the id distinct between runs. The time is read after the other
        // window was activated, so a window manager that guards against focus stealing sees a
        // start newer than that activation.
        const QByteArray id = "howa-test-" + QByteArray::number(QCoreApplication::applicationPid()) + "_TIME" +
                              QByteArray::number(watcher.serverTime());
        const std::string file = f.make("a.txt");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESKTOP_STARTUP_ID", QString::fromLatin1(id));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(HOWA_WINDOW_BIN, {QString::fromStdString(file)});
        QVERIFY(second.waitForStarted());
        // Keeps the event loop going, since the running copy that must answer is this very
        // process.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(f.entries(), QStringList{QString::fromStdString(file)});

        // The window is part of the match: the removal has to name the running copy's main window
        // as its source, so one sent from the second program's own window does not count.
        const std::pair<uint32_t, QByteArray> removal{uint32_t(f.w->winId()), "remove: ID=" + id};
        auto seen = [&] {
            // Each try drains newly arrived events and searches every message completed so far.
            const auto all = watcher.messages();
            return std::find(all.begin(), all.end(), removal) != all.end();
        };
        QTRY_VERIFY(seen());
        // Tried separately because the window manager grants activation in its own time,
        // independent of the removal message.
        QTRY_VERIFY(f.w->isActiveWindow());
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }
};

QTEST_MAIN(LaunchFeedbackTest)
#include "launch_feedback_test.moc"
