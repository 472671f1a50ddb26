// The titles as the window manager reads them from the X server
// (_NET_WM_NAME), not only as the widgets hold them: the xcb platform may add
// to every title. Runs on a virtual X server (run_on_x.sh).
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>

#include "linked_window.h"
#include "ui/qt/application_names.h"
#include "ui/qt/frmabout.h"

using namespace howa;
using namespace howa::test;

namespace {

// The window's _NET_WM_NAME through xprop, "" when it has none.
QString wmName(QWidget* window) {
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");  // UTF8_STRING printed as UTF-8
    xprop.setProcessEnvironment(env);
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    // A run that takes over five seconds gives an empty title, the same as a window without a
    // name.
    if (!xprop.waitForFinished(5000)) return {};
    // _NET_WM_NAME(UTF8_STRING) = "ホワリン"
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // The title lies between the first and the last quote, so a quote inside it is kept. With no
    // quotes both positions are -1 and the result is empty.
    const qsizetype open = out.indexOf('"'), close = out.lastIndexOf('"');
    return open >= 0 && close > open ? out.mid(open + 1, close - open - 1) : QString();
}

}  // namespace

// Compares each title as the X server has it with the title the widget holds, for the main,
// options and version windows and for a message box.
class PlatformTitlesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Skipping in initTestCase skips the whole class, as no other platform has the property to
        // read.
        if (QGuiApplication::platformName() != "xcb") QSKIP("needs the xcb platform on an X server");
        setApplicationNames();
    }

    void windowsAndCaptions() {
        // Made before the linked window and so destroyed after it, which keeps the scratch
        // configuration folder in force until the window has closed.
        ConfigHome config;
        TempDir program;
        LinkedWindow lw;
        lw.start(program.folder());
        QVERIFY(QTest::qWaitForWindowExposed(lw.w.get()));
        FrmAbout about(lw.states, {});
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        lw.opt().show();
        QVERIFY(QTest::qWaitForWindowExposed(&lw.opt()));

        // The windows come from functions because the last two rows change the main window's
        // caption, which must happen only when their turn comes.
        const struct {
            const char* what;
            std::function<QWidget*()> window;
            QString title;
        } rows[] = {
            {"main window", [&] { return static_cast<QWidget*>(lw.w.get()); }, "ホワリン"},
            {"options window", [&] { return static_cast<QWidget*>(&lw.opt()); }, "ホワリン-ｵﾌﾟｼｮﾝ"},
            {"version window", [&] { return static_cast<QWidget*>(&about); }, "「ホワリン」のﾊﾞｰｼﾞｮﾝ情報"},
            {"caption of a run",
             [&] {
                 lw.w->setCaption("ホワリン-71");
                 return static_cast<QWidget*>(lw.w.get());
             },
             "ホワリン-71"},
            {"caption after an error",
             [&] {
                 lw.w->setCaption("ホワリン-エラー発生");
                 return static_cast<QWidget*>(lw.w.get());
             },
             "ホワリン-エラー発生"},
        };
        for (const auto& r : rows) {
            QWidget* w = r.window();
            // Retried, since a new title reaches the X server some time after it is set.
            QTRY_COMPARE_WITH_TIMEOUT(wmName(w), r.title, 5000);
            QCOMPARE(w->windowTitle(), r.title);
        }
        lw.close();
    }

    void messageBoxes() {
        MessageService messages;  // not scripted: a real box
        QString seen;
        // show() blocks until the box is closed, so the check has to run from a timer inside the
        // box's own event loop.
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())), 5000);
            // Reads the title up to 50 times, 100 ms apart, so about five seconds at most.
            if (QTest::qWaitForWindowExposed(box))
                for (int i = 0; i < 50 && (seen = wmName(box)) != kAppTitle; ++i) QTest::qWait(100);
            // Without this the box would stay open and show() would not return.
            box->accept();
        });
        messages.show(nullptr, "変換終了", MsgButtons::Ok, MsgIcon::Information);
        QCOMPARE(seen, QString(kAppTitle));
    }
};

QTEST_MAIN(PlatformTitlesTest)
#include "platform_titles_test.moc"
