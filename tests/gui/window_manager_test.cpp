// What only a window manager shows: switching always-on-top re-creates both
// native windows, and the options window must come back exactly on its dock,
// the main window where it was. Runs under openbox (run_with_wm.sh).
#include <QTest>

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
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
