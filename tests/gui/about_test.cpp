// The version window as a view: it shows the rows it is given (the rows
// themselves are the archiver bridge's, tested there), its captions and keys,
// and the topmost state put back when it closes.
#include <QTimer>

#include "howa_version.h"
#include "ui/qt/frmabout.h"
#include "linked_window.h"

using namespace howa;
using namespace howa::test;

Q_DECLARE_METATYPE(howa::DllStateTexts)

namespace {

DllStateTexts allAbsent() {
    DllStateTexts s;
    s.gstrVerUnlha = absentText("UNLHA32.DLL");
    s.gstrVerCab = absentText("CAB32.DLL");
    s.gstrVerTar = absentText("TAR32.DLL");
    s.gstrVerUnzip = absentText("UNZIP32.DLL");
    s.gstrVerUngca = absentText("UnGCA32.DLL");
    s.gstrVerUnrar = absentText("UNRAR32.DLL");
    return s;
}

QStringList rowsOf(FrmAbout& about) {
    QStringList out;
    auto* list = about.findChild<QListWidget*>("lstDllVer");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void captionsAndKeys();
    void closingPutsWindowsBackOnTop();
    void closingLeavesThemWhenNotOnTop();
};

void AboutTest::rows_data() {
    QTest::addColumn<DllStateTexts>("states");
    QTest::addColumn<QStringList>("rows");
    DllStateTexts mixed = allAbsent();
    mixed.gstrVerUnrar = kUnrarNeedsDll;
    mixed.gstrVerUngca = "UnGCA32.DLL ....Version. " + versionText(1050);
    QTest::newRow("in the fixed-pitch list, in order")
        << mixed
        << QStringList{" UNLHA32.DLL-------なし", " CAB32.DLL---------なし", " TAR32.DLL---------なし",
                       " UNZIP32.DLL-------なし", " UNRAR32.DLL-------使用不可", " UnGCA32.DLL-------v10.5"};
}

void AboutTest::rows() {
    QFETCH(DllStateTexts, states);
    FrmAbout about(states, {});
    QTEST(rowsOf(about), "rows");
}

void AboutTest::captionsAndKeys() {
    int unloads = 0;
    FrmAbout about(allAbsent(), [&] { ++unloads; });
    QCOMPARE(about.windowTitle(), QString("「ホワリン」のﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(about.findChild<QLabel*>("lblTitle")->text(), QString("ホワリン"));
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(), QString("Version " HOWA_VERSION));
    auto* ok = about.findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
    QCOMPARE(unloads, 1);
    about.show();
    QTest::keyClick(&about, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QCOMPARE(unloads, 1);  // the window object unloads once
}

namespace {

// Opens the version window from the menu and presses OK once it is up;
// returns the main window's topmost flag seen while it was open.
bool openAndClose(LinkedWindow& lw) {
    bool mainOnTopWhileOpen = true;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* about = qobject_cast<FrmAbout*>(top); about && about->isVisible()) {
                mainOnTopWhileOpen = lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                about->findChild<QPushButton*>("cmdOK")->click();
            }
    });
    lw.w->findChild<QAction*>("mnuVer")->trigger();
    return mainOnTopWhileOpen;
}

}  // namespace

void AboutTest::closingPutsWindowsBackOnTop() {
    LinkedWindow lw;  // first run: on top
    lw.w->show();
    lw.links->showDocked();
    QVERIFY(lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    lw.opt().setWindowFlag(Qt::WindowStaysOnTopHint, false);  // lost, as a window manager may do
    QVERIFY(!openAndClose(lw));
    QVERIFY(lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void AboutTest::closingLeavesThemWhenNotOnTop() {
    LinkedWindow lw;
    lw.w->show();
    lw.m<QPushButton>("cmdOnTop")->click();  // off
    lw.links->showDocked();
    openAndClose(lw);
    QVERIFY(!lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
