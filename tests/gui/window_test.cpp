// The window's controls and menus, its small controls, the always-on-top
// switch, the close question, one running copy and the error follow-ups.
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>

#include "app/core/show_err_msg.h"
#include "ui/qt/single_instance.h"
#include "controls/browse_folder.h"
#include "controls/fit_layout.h"
#include "engine/errors.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

namespace {

// Stands in for the options window and records what the main window asks of it: a count for the
// compression kind, and for always-on-top each state in the order it came.
struct CountingOptions : OptionsWindowPort {
    int kindFocus = 0;
    QList<bool> topMost;
    void showForCompressKind() override { ++kindFocus; }
    void setTopMost(bool on) override { topMost << on; }
};

}  // namespace

// Qt Test runs each private slot as a test, once for each row of the slot of the same name ending
// in _data. Tests that need a window build their own WindowFixture inside the slot, so neither
// list entries nor settings carry over from one row to the next.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Every control of the design table, found by its name.
    void controls_data() {
        QTest::addColumn<int>("row");
        // A row carries just the index into kMainWindowDesign. The control's name becomes the
        // row's name, so a failure says which control it was.
        for (int i = 0; i < kMainControlCount; ++i) QTest::newRow(kMainWindowDesign[i].name) << i;
    }
    void controls() {
        QFETCH(int, row);
        const ControlDesign<MainControl>& d = kMainWindowDesign[row];
        const QString name = d.name;
        WindowFixture f;
        QWidget* c = f.w->findChild<QWidget*>(name);
        QVERIFY(c);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) QCOMPARE(b->text(), QString(d.caption));
        if (auto* l = qobject_cast<QLabel*>(c)) QCOMPARE(l->text(), QString(d.caption));
        QCOMPARE(c->toolTip(), QString(d.toolTip));
        QCOMPARE(c->isEnabled(), d.enabled);
        QCOMPARE(c->focusPolicy() != Qt::NoFocus, d.tabStop);
        // The design counts 1440 units to the inch, so this is the number of units in one pixel.
        // At 96 dots per inch it is 15, and a left of 300 becomes pixel 20. The two axes are
        // worked out apart because a screen may differ between them.
        const double perX = 1440.0 / c->screen()->logicalDotsPerInchX();
        const double perY = 1440.0 / c->screen()->logicalDotsPerInchY();
        const QRect place(qRound(d.place.left / perX), qRound(d.place.top / perY), qRound(d.place.width / perX),
                          qRound(d.place.height / perY));
        // The design's place is where a control starts: it grows where the
        // style needs more room, and moves on (right or down) only as far as
        // a grown neighbour pushes it. The colour patches keep their size, a
        // label takes its caption's.
        QVERIFY2(c->x() >= place.x() && c->y() >= place.y(), qPrintable(name));
        // The size rule depends on the kind: a label must match its size hint exactly, a control
        // that keeps its design size must match the converted place, and the others may only be
        // larger.
        if (d.kind == ControlKind::Label) {
            QCOMPARE(c->size(), c->sizeHint());
        } else if (keepsDesignSize(c)) {
            QCOMPARE(c->size(), place.size());
        } else {
            QVERIFY(c->width() >= place.width());
            QVERIFY(c->height() >= place.height());
        }
    }

    void windowAndMenus() {
        WindowFixture f;
        QCOMPARE(f.w->windowTitle(), QString("ホワリン"));
        QVERIFY(!f.w->windowIcon().isNull());
        QVERIFY(!(f.w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // An equal minimum and maximum means the user cannot resize the window, which goes with
        // the missing maximize button.
        QCOMPARE(f.w->minimumSize(), f.w->maximumSize());
        QCOMPARE(f.find<QLabel>("Label1")->text(), QString("進行状況"));
        QStringList menus;
        for (QAction* top : f.w->menuBar()->actions()) {
            QString line = top->text() + ":";
            // Each menu becomes one line, with " -" for a separator, so a single comparison covers
            // the texts, their order and where the separators stand.
            for (QAction* a : top->menu()->actions()) line += a->isSeparator() ? " -" : " " + a->text();
            menus << line;
        }
        QCOMPARE(menus, (QStringList{"ファイル(&F): ファイル追加(&O)... - 終了(&X)", "オプション(&O): 設定(&C)",
                                      "ヘルプ(&H): バージョン情報(&A)"}));
    }

    void firstRun() {
        WindowFixture f;
        QCOMPARE(f.find<QLineEdit>("txtFileDisp")->text(), QString::fromStdString(firstRunFolder()));
        QCOMPARE(QString::fromStdString(firstRunFolder()), QDir::homePath());
        for (const char* box : {"chkPDisp", "chkOverWrite", "chkPrgShow"}) QVERIFY(!f.find<QCheckBox>(box)->isChecked());
        // The colour and the window flag are two records of the same state, so a first run must
        // have both on.
        QCOMPARE(f.w->onTopColour(), kOnTopColour);
        QVERIFY(f.w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f.list()->count() == 0);
        // The unticked chkPrgShow goes with a visible progress area: ticking it is what hides the
        // area, as smallControls checks.
        QVERIFY(f.w->progressShown());
        f.checkIdle();
    }

    void onTopSwitch_data() {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QList<bool>>("states");  // after each click
        QTest::newRow("green: off, on") << kOnTopColour << QList<bool>{false, true};
        QTest::newRow("button face: on, off") << kButtonFaceColour << QList<bool>{true, false};
        // 0 is neither of the two colours. Only the button face colour makes the first click
        // switch on, so with 0 the first click switches off and the second switches on.
        QTest::newRow("other colour: off first") << 0 << QList<bool>{false, true};
    }
    void onTopSwitch() {
        QFETCH(int, colour);
        QFETCH(QList<bool>, states);
        WindowFixture f;
        CountingOptions options;
        f.w->setOptionsWindow(&options);
        // The colour alone sets the starting state here. The window itself starts on top, so in
        // the button face row the first click has to set a flag that is already set.
        f.w->setOnTopColour(colour);
        for (bool on : states) {
            QTest::mouseClick(f.button("cmdOnTop"), Qt::LeftButton);
            QCOMPARE(bool(f.w->windowFlags() & Qt::WindowStaysOnTopHint), on);
            QCOMPARE(f.w->onTopColour(), on ? kOnTopColour : kButtonFaceColour);
            // Qt hides a visible widget when its window flags are set, so the switch has to show
            // the window again after each click.
            QVERIFY(f.w->isVisible());
        }
        // Equal lists mean that each click passed its state on exactly once, and that attaching
        // the options window and setting the colour passed on nothing.
        QCOMPARE(options.topMost, states);
        // options is declared after f and so is destroyed before the window. Without this the
        // window would be left with a pointer to an object that is gone.
        f.w->setOptionsWindow(nullptr);
    }

    void smallControls() {
        WindowFixture f;
        auto* pDisp = f.find<QCheckBox>("chkPDisp");
        auto* txt = f.find<QLineEdit>("txtFileDisp");
        // A checkbox takes clicks on its box and caption only. A point near the corner hits them,
        // while the centre of a control wider than its caption can miss.
        QTest::mouseClick(pDisp, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(txt->isEnabled() && f.button("cmdSHWFolder")->isEnabled());

        QStringList answers{"/chosen/folder", ""};
        QString start;
        // The runner replaces the folder dialog. It keeps the start folder it was given and hands
        // out one answer for each call, so the two clicks below use up the list. The empty second
        // answer stands for a cancelled dialog.
        setFolderRunner([&](QWidget*, const QString&, const QString& s) {
            start = s;
            return answers.takeFirst();
        });
        const QString before = txt->text();
        QTest::mouseClick(f.button("cmdSHWFolder"), Qt::LeftButton);
        QCOMPARE(start, before);
        QCOMPARE(txt->text(), QString("/chosen/folder"));
        QTest::mouseClick(f.button("cmdSHWFolder"), Qt::LeftButton);  // cancelled: unchanged
        QCOMPARE(txt->text(), QString("/chosen/folder"));
        // The runner refers to answers and start, which are locals of this test, so it has to be
        // taken out before they go.
        setFolderRunner({});

        QTest::mouseClick(pDisp, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!txt->isEnabled() && !f.button("cmdSHWFolder")->isEnabled());

        QTest::mouseClick(f.find<QCheckBox>("chkPrgShow"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!f.find<QFrame>("picPrgSep")->isVisible());
        QVERIFY(!f.w->progressShown());
    }

    void closeQuestion_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("questions");
        QTest::newRow("empty list: no question") << false << "" << true << 0;
        QTest::newRow("entries, No: stays") << true << "No" << false << 1;
        QTest::newRow("entries, Yes: closes") << true << "Yes" << true << 1;
    }
    void closeQuestion() {
        QFETCH(bool, listed);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(int, questions);
        // Rows without a question also get a Yes here. It is not used as long as no box appears,
        // and a box that did appear would show in the count of questions.
        WindowFixture f({answer == "No" ? MsgAnswer::No : MsgAnswer::Yes});
        if (listed) f.w->AddFilesToList({f.make("a.bin")});
        // Forgets the messages shown so far, so the count below covers only what close() asks.
        f.messages.clear();
        // close() returns false when the window refuses the close event, which is how a No shows
        // here.
        QCOMPARE(f.w->close(), closed);
        QCOMPARE(int(f.messages.shown().size()), questions);
        if (questions) {
            QCOMPARE(f.messages.shown()[0].text, std::string("リストに項目が残っています。終了しますか？"));
            QCOMPARE(f.messages.shown()[0].buttons, MsgButtons::YesNo);
            QCOMPARE(f.messages.shown()[0].icon, MsgIcon::Information);
        }
        // The entry stays listed whichever answer was given: closing does not empty the list.
        QCOMPARE(f.list()->count(), listed ? 1 : 0);
    }

    void secondCopyIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("howa.lock");
        MessageService first, second;
        first.script();
        second.script();
        // The claim lasts as long as the returned object, so it has to be held in a variable for
        // the second attempt to meet it.
        auto held = claimSingleInstance(first, path);
        QVERIFY(held);
        QVERIFY(first.shown().empty());
        QVERIFY(!claimSingleInstance(second, path));
        QCOMPARE(qlist(second.texts()), QStringList{"「ホワリン」は既に実行中です。"});
        QCOMPARE(second.shown()[0].icon, MsgIcon::Information);
        QVERIFY(held->isLocked());
        held.reset();
        // The new claim is not stored, so it ends with this statement and leaves nothing held.
        QVERIFY(claimSingleInstance(second, path));  // the copy has ended: a new start is fine
    }

    void errorFollowUps() {
        WindowFixture f;
        CountingOptions options;
        f.w->setOptionsWindow(&options);
        // One call has two effects: the message goes to the message service, and this error code
        // also sends the options window to its compression kind.
        ShowErrMsg(*f.w, errNoCompressKind, "");
        QCOMPARE(options.kindFocus, 1);
        QCOMPARE(qlist(f.messages.texts()), QStringList{"圧縮形式が選択されていません。"});
        f.w->setOptionsWindow(nullptr);
        ShowErrMsg(*f.w, errNoCompressKind, "");  // no options window yet: nothing fails
        // Two messages in all: without an options window only the follow-up is dropped, and the
        // user is still told.
        QCOMPARE(f.messages.shown().size(), size_t(2));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
