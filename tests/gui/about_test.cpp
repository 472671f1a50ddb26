// The version window as a view: it shows the rows it is given (the rows
// themselves are the archiver bridge's, tested there), its captions and keys,
// and the topmost state put back when it closes.
#include <QScreen>
#include <QTimer>

#include "app/core/about_window_design.h"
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
    void controls_data();
    void controls();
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

// Every control of the design table, found by its name in what holds it.
void AboutTest::controls_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < kAboutControlCount; ++i) QTest::newRow(kAboutWindowDesign[i].name) << i;
}

void AboutTest::controls() {
    QFETCH(int, row);
    const ControlDesign<AboutControl>& d = kAboutWindowDesign[row];
    FrmAbout about(allAbsent(), {});
    about.show();
    QWidget* c = about.findChild<QWidget*>(d.name);
    QVERIFY(c);
    QCOMPARE(c->parentWidget()->objectName(), QString(d.frame ? design(*d.frame).name : "frmAbout"));
    if (auto* b = qobject_cast<QAbstractButton*>(c)) QCOMPARE(b->text(), QString(d.caption));
    if (auto* l = qobject_cast<QLabel*>(c)) {
        QCOMPARE(l->text(), QString(d.caption));
        QCOMPARE(l->wordWrap(), d.kind == ControlKind::WrappingLabel);
    }
    if (auto* f = qobject_cast<QGroupBox*>(c)) QCOMPARE(f->title(), QString(d.caption));
    QCOMPARE(c->focusPolicy() != Qt::NoFocus, d.tabStop);
    const double perX = 1440.0 / c->screen()->logicalDotsPerInchX();
    const double perY = 1440.0 / c->screen()->logicalDotsPerInchY();
    const QRect place(qRound(d.place.left / perX), qRound(d.place.top / perY), qRound(d.place.width / perX),
                      qRound(d.place.height / perY));
    // At its place or pushed on by a grown neighbour; grown where the style
    // needs more room; a label at its caption's size.
    QVERIFY(c->x() >= place.x() && c->y() >= place.y());
    if (d.kind == ControlKind::Label) {
        QCOMPARE(c->size(), c->sizeHint());
    } else {
        QVERIFY(c->width() >= place.width());
        QVERIFY(c->height() >= place.height());
    }
}

void AboutTest::captionsAndKeys() {
    int unloads = 0;
    FrmAbout about(allAbsent(), [&] { ++unloads; });
    QCOMPARE(about.windowTitle(), QString("「ホワリン」のﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(about.findChild<QLabel*>("Label1")->text(), QString("ファイルを空白だけのテキストにして隠します。"));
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
