// What only a window manager shows: switching always-on-top keeps both
// windows where they are, the options window exactly on its dock, and keeps
// the native main window itself (its X id, its focus, its tooltips). Runs
// under openbox (run_with_wm.sh).
#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QToolTip>

#include "linked_window.h"
#include "ui/qt/application_names.h"

using namespace howa;
using namespace howa::test;

class WindowManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != "xcb") QSKIP("needs the xcb platform with a window manager");
        setApplicationNames();
    }

    void onTopSwitchKeepsTheDock() {
        ConfigHome config;
        TempDir program;
        LinkedWindow lw;
        lw.start(program.folder());
        QVERIFY(QTest::qWaitForWindowExposed(lw.w.get()));
        lw.links->showDocked();
        QVERIFY(QTest::qWaitForWindowExposed(&lw.opt()));
        QTest::qWait(500);  // framed and placed by the window manager
        const QPoint main = lw.w->frameGeometry().topLeft();
        const QPoint options = lw.opt().frameGeometry().topLeft();
        QCOMPARE(options.y(), main.y());
        for (int click = 1; click <= 4; ++click) {
            lw.m<QPushButton>("cmdOnTop")->click();
            QTest::qWait(600);
            QCOMPARE(lw.w->frameGeometry().topLeft(), main);
            QCOMPARE(lw.opt().frameGeometry().topLeft(), options);
        }
    }

    // The always-on-top state as the window manager holds it.
    static bool aboveInX(WId id) {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(id), "_NET_WM_STATE"});
        xprop.waitForFinished();
        return QString::fromLatin1(xprop.readAllStandardOutput()).contains("_NET_WM_STATE_ABOVE");
    }

    void onTopSwitchKeepsTheNativeWindow() {
        ConfigHome config;
        TempDir program;
        LinkedWindow lw;
        lw.start(program.folder());
        QVERIFY(QTest::qWaitForWindowExposed(lw.w.get()));
        lw.w->activateWindow();
        QTRY_VERIFY(lw.w->isActiveWindow());
        const WId id = lw.w->winId();
        QPushButton* onTop = lw.m<QPushButton>("cmdOnTop");
        QPushButton* enc = lw.m<QPushButton>("cmdEnc");
        QTRY_VERIFY(aboveInX(id));  // the first run starts on top
        // Tooltips show before the switch, and after each.
        QTest::mouseMove(enc, QPoint(5, 5));
        QTest::mouseMove(enc, enc->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        // Unmapped and mapped again, the window would flicker on the taskbar
        // and lose its focus.
        struct HideCount : QObject {
            int hides = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Hide || e->type() == QEvent::WinIdChange) ++hides;
                return false;
            }
        } seen;
        lw.w->installEventFilter(&seen);
        for (int click = 1; click <= 3; ++click) {
            onTop->click();
            QTest::qWait(300);
            QCOMPARE(lw.w->winId(), id);
            QCOMPARE(seen.hides, 0);
            QTRY_COMPARE(aboveInX(id), click % 2 == 0);
            QVERIFY(lw.w->isActiveWindow());
            // A tooltip still shows for a control hovered.
            // From another control onto it, as a hand moves.
            QTest::mouseMove(onTop, onTop->rect().center());
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible() || QToolTip::text() != enc->toolTip(), 5000);
            QTest::mouseMove(enc, QPoint(5, 5));
            QTest::mouseMove(enc, enc->rect().center());
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text() == enc->toolTip(), 5000);
        }
        // The version window takes the main window out of the band while
        // it is open and back after: the same native window throughout.
        if (!aboveInX(id)) onTop->click();
        QTRY_VERIFY(aboveInX(id));
        bool belowWhileOpen = false;
        QTimer::singleShot(500, [&] {
            belowWhileOpen = !aboveInX(id);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != lw.w.get() && top->isVisible() && top->isModal()) top->close();
        });
        lw.w->rules().versionMenu();
        QVERIFY(belowWhileOpen);
        QTRY_VERIFY(aboveInX(id));
        QCOMPARE(lw.w->winId(), id);
        QCOMPARE(seen.hides, 0);
    }
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
