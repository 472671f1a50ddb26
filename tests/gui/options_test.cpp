// The tab strip's contract, and the options window: its rules at load and on
// every click, write-through, the restored list choice, docking and the
// error reporter's request.
#include <QSignalSpy>
#include <QTabBar>
#include <QWindowStateChangeEvent>

#include "settings/settings_file.h"
#include "app/core/show_err_msg.h"
#include "controls/browse_folder.h"
#include "controls/tab_strip.h"
#include "controls/twips.h"
#include "engine/errors.h"
#include "linked_window.h"

using namespace howa;
using namespace howa::test;

// Drives the options window inside a linked main window and checks the controls, the option record
// and the window links against each other. Most tests fill the record, show the main window, then
// load the options window with showDocked() or the menu, so the order of those calls decides what
// the controls start with. The first two tests use the tab strip alone on a bare host widget. Each
// test builds its own LinkedWindow, whose destructor closes the windows, so no record or window
// carries over to the next. The declaration here lets std::string be a column type in the
// restoreChoice table.
Q_DECLARE_METATYPE(std::string)

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void tabStripContract();
    void tabStripEndGivesHostBack();
    void designBeforeLoad();
    // The test runner pairs a slot with its table by the _data suffix: loadRules_data fills the
    // rows, then loadRules runs once for each row.
    void loadRules_data();
    void loadRules();
    void clicksWriteThrough();
    void folderButton();
    void restoreChoice_data();
    void restoreChoice();
    void tabClickSwitchesPages();
    void docksAndFollows();
    void repeatedMoveDoesNotDock();
    void minimizeHidesRestoreShows();
    void errorReporterFocusesList();
    void topmostFollowsMain();
    void unloadClearsOpenFlag();
};

// Adding tabs takes and returns a zero-based index, while SelectedItem counts from one. So the tab
// added as 1 is the bar's tabRect(1) but reads as SelectedItem 2.
void OptionsTest::tabStripContract() {
    QWidget host;
    host.resize(250, 220);
    cTabStrip strip;
    QCOMPARE(strip.TabsCount(), int16_t(0));  // before attaching
    strip.Style(0);
    strip.HotTracking(true);
    strip.PictureBox(&host);
    // The spy listens before any tab is added, so a Click sent by adding tabs or by a selection
    // from the program would be counted as well.
    QSignalSpy clicks(&strip, &cTabStrip::Click);
    QCOMPARE(strip.TabsAdd(0, "一般"), 0);
    QCOMPARE(strip.TabsAdd(1, "簡易解凍設定"), 1);
    strip.SelectedItem(1);
    QCOMPARE(strip.TabsCount(), int16_t(2));
    QCOMPARE(strip.SelectedItem(), int16_t(1));
    QCOMPARE(clicks.count(), 0);
    strip.SelectedItem(2);  // set by the program: still no Click
    QCOMPARE(clicks.count(), 0);
    // Puts the first tab back in front, so that the mouse click on the second one below is a real
    // change of selection.
    strip.SelectedItem(1);

    host.show();
    QTabBar* bar = strip.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(strip.SelectedItem(), int16_t(2));

    // The client area lies below the tab row, inside the host.
    const double perPixel = 1440.0 / host.screen()->logicalDotsPerInchY();
    // The client area is measured in twips, so pixel figures are scaled before comparing. At 96
    // dots per inch one pixel is 1440 / 96 = 15 twips, and a tab row 20 pixels high would put the
    // lower bound for ClientTop at 300.
    QVERIFY(strip.ClientTop() > host.y() * perPixel);
    QVERIFY(strip.ClientTop() >= bar->height() * perPixel);
    QVERIFY(strip.ClientWidth() < host.width() * 1440.0 / host.screen()->logicalDotsPerInchX());
    // The host's resize reaches the client area.
    const double before = strip.ClientHeight();
    // Only the height grows, from 220 to 300 pixels, so a larger ClientHeight can come only from
    // the strip following its host.
    host.resize(250, 300);
    QCoreApplication::processEvents();
    QVERIFY(strip.ClientHeight() > before);
}

// The host outlives the strip here. The strip puts a tab bar into a widget it does not own, so its
// end must take the bar and any focus proxy away again.
void OptionsTest::tabStripEndGivesHostBack() {
    QWidget host;
    host.resize(200, 200);
    {
        // The inner scope ends the strip while the host is still alive, which is the order under
        // test.
        cTabStrip strip;
        strip.PictureBox(&host);
        strip.TabsAdd(0, "一般");
        QCOMPARE(host.findChildren<QTabBar*>().size(), 1);
    }
    QCOMPARE(host.findChildren<QTabBar*>().size(), 0);
    QCOMPARE(host.focusProxy(), nullptr);
    host.resize(300, 300);  // no object listens any more
    QCoreApplication::processEvents();
}

// Made, not yet loaded: every control of the design table in its frame or
// on its page, at its place, with its caption and state.
void OptionsTest::designBeforeLoad() {
    LinkedWindow lw;
    // Asking for the options window through the links does not load it, so the controls still hold
    // the values of the design table and nothing from the record.
    FrmOptions& o = lw.links->frmOptions();
    QVERIFY(!o.loaded());
    QCOMPARE(o.windowTitle(), QString("ホワリン-ｵﾌﾟｼｮﾝ"));
    // The design table gives places in twips. The same scale for this window turns them into
    // pixels, so expected and real geometry are rounded alike.
    const TwipScale tw(&o);
    for (const auto& d : kOptionsWindowDesign) {
        auto* c = o.findChild<QWidget*>(d.name);
        QVERIFY2(c, d.name);
        // A control sits in its frame when the table names one, otherwise directly on its page:
        // page 1 without a frame means the parent is fraTabSheet1.
        const QString holder = d.frame ? design(*d.frame).name : QString("fraTabSheet%1").arg(d.page);
        QCOMPARE(c->parentWidget()->objectName(), holder);
        QCOMPARE(c->geometry(), tw.rect(d.place.left, d.place.top, d.place.width, d.place.height));
        // The caption is read by kind of control. For a kind not handled below, such as a combo
        // box, it stays empty, so the table must have an empty caption there too.
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c)) caption = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(c)) caption = e->text();
        QCOMPARE(caption, QString(d.caption));
        QCOMPARE(c->isEnabled(), d.enabled);
        // Only checkable buttons have a state to compare, with 0 for off and 1 for on. Push
        // buttons are passed over.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable()) QCOMPARE(int(b->isChecked()), d.value);
    }
}

// Each row gives four stored options and the state they must lead to. Frame1 is disabled only when
// the standard option ends up chosen. Frame2 needs the compression option or no option at all, and
// the format box ticked as well. The compression caption follows the format box alone, and the
// folder controls follow the folder box alone.
void OptionsTest::loadRules_data() {
    QTest::addColumn<bool>("cmpDec");
    QTest::addColumn<bool>("normalDec");
    QTest::addColumn<int>("selectCmp");
    QTest::addColumn<int>("selectDisp");
    // Expected: option states, enabled Frame1 / chkSelectCmp / Frame2 / cmbKindCmp, captions, page 2 controls.
    QTest::addColumn<bool>("cmpChecked");
    QTest::addColumn<bool>("normalChecked");
    QTest::addColumn<bool>("frame1");
    QTest::addColumn<bool>("frame2");
    QTest::addColumn<QString>("cmpCaption");
    QTest::addColumn<bool>("packControls");
    QTest::addColumn<QString>("packCaption");

    const QString autoCap = "圧縮変換（圧縮形式は自動選択）", handCap = "圧縮変換（圧縮形式は手動選択）";
    const QString same = "解凍先（書庫と同じ場所に解凍）", chosen = "解凍先（指定された場所に解凍）";
    QTest::newRow("first run") << true << false << 0 << 0 << true << false << true << false << autoCap << false << same;
    QTest::newRow("format by hand") << true << false << 1 << 0 << true << false << true << true << handCap << false
                                    << same;
    // With no option stored neither radio button is checked, yet Frame1 stays enabled.
    QTest::newRow("neither option stored") << false << false << 0 << 0 << false << false << true << false << autoCap
                                           << false << same;
    // The caption still says the format is chosen by hand although both frames are disabled,
    // because it depends on the tick and not on the chosen option.
    QTest::newRow("standard with format ticked") << false << true << 1 << 0 << false << true << false << false
                                                 << handCap << false << same;
    // The two options exclude each other on screen. When the record holds both, compression wins.
    QTest::newRow("both options stored") << true << true << 0 << 0 << true << false << true << false << autoCap
                                         << false << same;
    QTest::newRow("extraction folder chosen") << true << false << 0 << 1 << true << false << true << false << autoCap
                                              << true << chosen;
}

// The record is filled before showDocked(), because loading the window is what carries the stored
// values into the controls.
void OptionsTest::loadRules() {
    QFETCH(bool, cmpDec);
    QFETCH(bool, normalDec);
    QFETCH(int, selectCmp);
    QFETCH(int, selectDisp);
    LinkedWindow lw;
    lw.record.pblnOptCmpDec = cmpDec;
    lw.record.pblnOptNormalDec = normalDec;
    lw.record.pintChkSelectCmp = static_cast<int16_t>(selectCmp);
    lw.record.pintChkSelectDisp = static_cast<int16_t>(selectDisp);
    // The same folder is stored for every row, so the text check further down also shows that a
    // disabled box still displays the stored path.
    lw.record.pstrTxtPackFileDisp = "/srv/unpacked";
    lw.w->show();
    lw.links->showDocked();

    QTEST(lw.o<QRadioButton>("optCmpDec")->isChecked(), "cmpChecked");
    QTEST(lw.o<QRadioButton>("optNormalDec")->isChecked(), "normalChecked");
    QTEST(lw.o<QGroupBox>("Frame1")->isEnabled(), "frame1");
    // The format box has no column of its own: it must be enabled exactly when Frame1 is, just as
    // the list below must agree with Frame2.
    QTEST(lw.o<QCheckBox>("chkSelectCmp")->isEnabled(), "frame1");
    QTEST(lw.o<QGroupBox>("Frame2")->isEnabled(), "frame2");
    QTEST(lw.o<QComboBox>("cmbKindCmp")->isEnabled(), "frame2");
    QTEST(lw.o<QRadioButton>("optCmpDec")->text(), "cmpCaption");
    QTEST(lw.o<QLineEdit>("txtPackFileDisp")->isEnabled(), "packControls");
    QTEST(lw.o<QPushButton>("cmdSelectDir")->isEnabled(), "packControls");
    QTEST(lw.o<QGroupBox>("fraPackDisp")->title(), "packCaption");
    QCOMPARE(lw.o<QLineEdit>("txtPackFileDisp")->text(), QString("/srv/unpacked"));
    // The list holds the three state texts, CAB first.
    auto* kinds = lw.o<QComboBox>("cmbKindCmp");
    // The state texts cover six archivers but the list offers three. TAR32 is absent in
    // someStates() and still keeps its row, so the row numbers do not depend on what is installed.
    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(0).toStdString(), lw.states.gstrVerCab);
    QCOMPARE(kinds->itemText(1).toStdString(), lw.states.gstrVerUnlha);
    QCOMPARE(kinds->itemText(2).toStdString(), lw.states.gstrVerTar);
    // The first page shows first.
    QVERIFY(lw.opt().findChild<QFrame*>("fraTabSheet0")->isVisible());
    QVERIFY(!lw.opt().findChild<QFrame*>("fraTabSheet1")->isVisible());
}

// One window goes through a chain of clicks, and the record is checked after each step without
// closing the window, since a change must be written at once. The order matters: every step starts
// from the state the previous one left.
void OptionsTest::clicksWriteThrough() {
    LinkedWindow lw;
    lw.w->show();
    lw.links->showDocked();
    OptionsRecord& r = lw.record;

    lw.o<QCheckBox>("chkSelectCmp")->click();
    QCOMPARE(r.pintChkSelectCmp, int16_t(1));
    QVERIFY(lw.o<QComboBox>("cmbKindCmp")->isEnabled());
    QCOMPARE(lw.o<QRadioButton>("optCmpDec")->text(), QString("圧縮変換（圧縮形式は手動選択）"));

    auto* kinds = lw.o<QComboBox>("cmbKindCmp");
    kinds->setFocus();
    // The key goes to the list itself, so the change comes from the user and not from the program.
    // Down leads from no entry to index 0, or from index 0 to index 1.
    QTest::keyClick(kinds, Qt::Key_Down);  // a user's choice of the next entry
    QCOMPARE(r.pstrCmbKindCmp, kinds->currentText().toStdString());
    // Either landing place is accepted, as long as the type agrees with it: index 0 gives type 0,
    // index 1 gives type 1.
    QCOMPARE(r.pTypeOfCmp(), kinds->currentIndex() == 0 ? 0 : 1);

    lw.o<QRadioButton>("optNormalDec")->click();
    QVERIFY(r.pblnOptNormalDec && !r.pblnOptCmpDec);
    QVERIFY(!lw.o<QGroupBox>("Frame1")->isEnabled() && !lw.o<QComboBox>("cmbKindCmp")->isEnabled());
    // Choosing the standard option does not reset the caption, because the format box is still
    // ticked.
    QCOMPARE(lw.o<QRadioButton>("optCmpDec")->text(), QString("圧縮変換（圧縮形式は手動選択）"));

    lw.o<QRadioButton>("optCmpDec")->click();
    QVERIFY(!r.pblnOptNormalDec && r.pblnOptCmpDec);
    QVERIFY(lw.o<QGroupBox>("Frame1")->isEnabled() && lw.o<QComboBox>("cmbKindCmp")->isEnabled());

    lw.o<QCheckBox>("chkSelectCmp")->click();
    QCOMPARE(r.pintChkSelectCmp, int16_t(0));
    // Without the tick the type is 7, whichever entry was picked in the list before.
    QCOMPARE(r.pTypeOfCmp(), 7);

    lw.o<QCheckBox>("chkSelectDisp")->click();
    QCOMPARE(r.pintChkSelectDisp, int16_t(1));
    auto* folder = lw.o<QLineEdit>("txtPackFileDisp");
    // Emptied first so that the typed keys make up the whole path instead of being added to an
    // earlier one.
    folder->clear();
    QTest::keyClicks(folder, "/data/x");
    QCOMPARE(r.pstrTxtPackFileDisp, std::string("/data/x"));
    QCOMPARE(r.pPackDisp(), std::string("/data/x"));
    lw.o<QCheckBox>("chkSelectDisp")->click();
    // pPackDisp() gives the folder only while the box is ticked. Here it is empty although /data/x
    // was typed just before.
    QCOMPARE(r.pPackDisp(), std::string());
    QVERIFY(!folder->isEnabled());
}

// Presses the folder button twice, once with an answer and once cancelled, without opening a real
// folder dialog.
void OptionsTest::folderButton() {
    LinkedWindow lw;
    lw.record.pintChkSelectDisp = 1;
    lw.record.pstrTxtPackFileDisp = "/start";
    lw.w->show();
    lw.links->showDocked();
    QString offered;
    QString answer = "/chosen";
    // The runner takes the place of the dialog: it notes the start folder it was offered and
    // returns the current answer. It refers to the two local variables, so a test can change the
    // answer between presses.
    setFolderRunner([&](QWidget*, const QString&, const QString& start) {
        offered = start;
        return answer;
    });
    lw.o<QPushButton>("cmdSelectDir")->click();
    QCOMPARE(offered, QString("/start"));
    QCOMPARE(lw.record.pstrTxtPackFileDisp, std::string("/chosen"));
    answer.clear();  // cancelled
    lw.o<QPushButton>("cmdSelectDir")->click();
    // An empty answer counts as cancelled and must not overwrite the folder chosen by the first
    // press.
    QCOMPARE(lw.record.pstrTxtPackFileDisp, std::string("/chosen"));
    // Takes the runner out again before the local variables it refers to go out of scope.
    setFolderRunner({});
}

// Each row gives the text stored in the record, the list index it must select, and the text the
// record must hold after loading. An entry stored as TAR32 version 0.95 is found again at index 2
// although the archiver is now absent, and the record then takes over the absent text.
void OptionsTest::restoreChoice_data() {
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<std::string>("after");
    const DllStateTexts s = someStates();
    // The list shows the entry the rules find again (their table is in the core tests).
    QTest::newRow("archiver gone since") << present("TAR32.DLL", "0.95") << 2 << s.gstrVerTar;
    // The placeholder matches no entry, so nothing is selected and the stored text must stay as it
    // is.
    QTest::newRow("placeholder") << std::string("形式の選択") << -1 << std::string("形式の選択");
}

void OptionsTest::restoreChoice() {
    QFETCH(std::string, stored);
    LinkedWindow lw;
    lw.record.pintChkSelectCmp = 1;
    lw.record.pstrCmbKindCmp = stored;
    lw.w->show();
    lw.links->showDocked();
    QTEST(lw.o<QComboBox>("cmbKindCmp")->currentIndex(), "index");
    // Loading may itself write to the record, so the stored text is checked and not only the index
    // on screen.
    QTEST(lw.record.pstrCmbKindCmp, "after");
}

// A control on each page is checked along with the page frame, since a control counts as visible
// only when everything around it is shown too.
void OptionsTest::tabClickSwitchesPages() {
    LinkedWindow lw;
    lw.w->show();
    lw.links->showDocked();
    QTabBar* bar = lw.opt().tabStrip()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(!lw.opt().findChild<QFrame*>("fraTabSheet0")->isVisible());
    QVERIFY(lw.o<QCheckBox>("chkSelectDisp")->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(lw.o<QComboBox>("cmbKindCmp")->isVisible());
    QVERIFY(!lw.o<QCheckBox>("chkSelectDisp")->isVisible());
}

// Docking is measured on the frames, title bar and borders included. The options window belongs to
// the right of the main window, to the left when there is no room, and level with its top in both
// cases.
void OptionsTest::docksAndFollows() {
    LinkedWindow lw;
    const QRect screen = lw.w->screen()->geometry();
    lw.w->move(10, 30);
    lw.w->show();
    // Lets the move and the show take effect before docking, because the place is worked out from
    // the main window's frame.
    QCoreApplication::processEvents();
    lw.links->showDocked();
    QCoreApplication::processEvents();
    FrmOptions& opt = lw.opt();
    QVERIFY(opt.isVisible());
    // QRect::right() is the last column inside the rectangle, hence the + 1. A frame starting at
    // 10 and 300 wide has right() 309, and its neighbour starts at 310.
    QCOMPARE(opt.frameGeometry().left(), lw.w->frameGeometry().right() + 1);
    QCOMPARE(opt.frameGeometry().top(), lw.w->frameGeometry().top());

    // Near the right edge there is no room for it: it goes to the left.
    lw.w->move(screen.width() - lw.w->frameGeometry().width() / 2, 50);
    // Half of the main window now sticks out past the screen edge. The comparison is retried
    // because the move may reach the options window only after further events.
    QTRY_COMPARE(opt.frameGeometry().right() + 1, lw.w->frameGeometry().left());
    QCOMPARE(opt.frameGeometry().top(), lw.w->frameGeometry().top());
    // And back.
    lw.w->move(20, 60);
    QTRY_COMPARE(opt.frameGeometry().left(), lw.w->frameGeometry().right() + 1);
}

// Docking must answer a change of position, not every move event. Otherwise an options window the
// user has pulled away would jump back.
void OptionsTest::repeatedMoveDoesNotDock() {
    LinkedWindow lw;
    lw.w->move(10, 30);
    lw.w->show();
    lw.links->showDocked();
    lw.w->move(40, 50);
    QTRY_COMPARE(lw.opt().frameGeometry().left(), lw.w->frameGeometry().right() + 1);
    // Pulls the options window away from its docked place, so that docking again would show as a
    // changed position.
    lw.opt().move(5, 400);
    QCoreApplication::processEvents();
    // The same position reported once more: the options window stays put.
    QMoveEvent again(lw.w->pos(), lw.w->pos());
    QCoreApplication::sendEvent(lw.w.get(), &again);
    QCOMPARE(lw.opt().pos(), QPoint(5, 400));
}

void OptionsTest::minimizeHidesRestoreShows() {
    LinkedWindow lw;
    lw.w->show();
    lw.links->showDocked();
    lw.w->showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(!lw.opt().isVisible());
    // Minimizing only hides the options window. It stays loaded, unlike after close(), and so can
    // come back with its state.
    QVERIFY(lw.opt().loaded());
    lw.w->showNormal();
    QCoreApplication::processEvents();
    QVERIFY(lw.opt().isVisible());

    // Closed: minimizing and restoring bring nothing up.
    lw.opt().close();
    lw.w->showMinimized();
    lw.w->showNormal();
    QCoreApplication::processEvents();
    QVERIFY(!lw.opt().isVisible());
}

// Covers two ways into the same error: with the options window closed, and with it already open on
// the other page.
void OptionsTest::errorReporterFocusesList() {
    // Opened by the error reporter alone: shown with the focus on the list,
    // neither docked nor following.
    LinkedWindow lw;
    lw.record.pintChkSelectCmp = 1;
    lw.record.pstrCmbKindCmp = "形式の選択";
    lw.w->show();
    // With the format box ticked and only the placeholder stored there is no usable format. The
    // reporter shows its scripted message and then brings up the list.
    ShowErrMsg(*lw.w, errNoCompressKind, "");
    QCOMPARE(lw.messages.texts().back(), std::string("圧縮形式が選択されていません。"));
    auto* kinds = lw.o<QComboBox>("cmbKindCmp");
    QVERIFY(lw.opt().isVisible());
    QVERIFY(kinds->isVisible() && kinds->isEnabled());
    QCOMPARE(lw.opt().focusWidget(), kinds);
    // The flag belongs to opening through the menu. It stays false when the reporter opens the
    // window, and moving the main window then leaves the options window at 3, 300.
    QVERIFY(!lw.links->optionFormShow());
    lw.opt().move(3, 300);
    lw.w->move(77, 88);
    QCoreApplication::processEvents();
    QCOMPARE(lw.opt().pos(), QPoint(3, 300));
    lw.opt().close();
    QVERIFY(!lw.links->optionFormShow());
    lw.w->move(99, 111);
    QCoreApplication::processEvents();
    QCOMPARE(lw.opt().pos(), QPoint(3, 300));

    // Open through the menu with the other page in front: the list's page
    // comes forward; the choices stay as they were.
    lw.w->findChild<QAction*>("mnuSet")->trigger();
    QTabBar* bar = lw.opt().tabStrip()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(!kinds->isVisible());
    ShowErrMsg(*lw.w, errNoCompressKind, "");
    QVERIFY(kinds->isVisible());
    // SelectedItem counts from one, so 1 is the first page, the one that holds the list.
    QCOMPARE(lw.opt().tabStrip()->SelectedItem(), int16_t(1));
    QCOMPARE(lw.opt().focusWidget(), kinds);
    QCOMPARE(lw.record.pintChkSelectCmp, int16_t(1));
    QCOMPARE(lw.record.pstrCmbKindCmp, std::string("形式の選択"));
    QVERIFY(lw.links->optionFormShow());
}

// The options window takes its place above other windows from the main window's switch, both when
// it opens and on each later press.
void OptionsTest::topmostFollowsMain() {
    LinkedWindow lw;  // first run: the main window is green, on top
    lw.w->show();
    QCOMPARE(lw.w->onTopColour(), kOnTopColour);
    lw.links->showDocked();
    QVERIFY(lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    lw.m<QPushButton>("cmdOnTop")->click();  // off: both leave the band
    QVERIFY(!lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    lw.m<QPushButton>("cmdOnTop")->click();
    QVERIFY(lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Closing it in the on-top mode takes it out and puts the main window in.
    lw.opt().close();
    QVERIFY(!lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Closing the options window unloads it: the open flag is cleared, loaded() turns false and the
// tab strip is gone. A strip pointer taken earlier must not be used after that.
void OptionsTest::unloadClearsOpenFlag() {
    LinkedWindow lw;
    lw.w->show();
    lw.w->findChild<QAction*>("mnuSet")->trigger();
    QVERIFY(lw.links->optionFormShow());
    QVERIFY(lw.opt().isVisible());
    lw.opt().close();
    QVERIFY(!lw.links->optionFormShow());
    QVERIFY(!lw.opt().loaded());
    QVERIFY(lw.opt().tabStrip() == nullptr);
    // The record survives and shows again.
    lw.record.pintChkSelectDisp = 1;
    // The box was ticked in the record while the window was unloaded. The enabled folder field
    // shows that a new load reads the record afresh.
    lw.w->findChild<QAction*>("mnuSet")->trigger();
    QVERIFY(lw.o<QLineEdit>("txtPackFileDisp")->isEnabled());
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
