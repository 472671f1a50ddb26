// The progress bar and the open dialog wrapper.
#include <QFrame>
#include <QTest>

#include "controls/common_dlg.h"
#include "controls/progress_bar.h"

using namespace howa;

// Sets values on the two wrappers and compares their getters with what Qt is given: the
// QProgressBar placed in a host frame, or the DialogRequest that would open a dialog. No real
// dialog appears, since setDialogRunner installs a function that takes the request and returns the
// chosen paths, an empty list standing for cancel. That runner is shared state outside the dialog
// object, so the tests that set it put an empty one back after their last ShowOpen.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void progressClamps_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("shown");
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("inside") << 42 << 42;
    }
    void progressClamps() {
        QFETCH(int, set);
        QFETCH(int, shown);
        QFrame host;
        host.resize(208, 9);
        cProgressBar bar;
        bar.Value(set);  // not attached: stored all the same
        QCOMPARE(bar.Value(), shown);
        bar.PictureBox(&host);
        // Attaching does not carry the stored value over: after Value(150) the getter says 100
        // while the new widget shows 0, until Value is set again.
        QCOMPARE(bar.bar()->value(), 0);  // a new bar starts empty
        QCOMPARE(bar.bar()->size(), host.size());
        bar.Value(set);
        QCOMPARE(bar.Value(), shown);
        QCOMPARE(bar.bar()->value(), shown);
    }

    void secondHostReplacesTheBar() {
        QFrame first, second;
        cProgressBar bar;
        bar.PictureBox(&first);
        bar.PictureBox(&second);
        // No event loop turn lies between the two attachments and this check, so the old bar must
        // leave its host at once; a deferred delete would still be found here.
        QCOMPARE(first.findChildren<QProgressBar*>().size(), 0);
        QCOMPARE(second.findChildren<QProgressBar*>().size(), 1);
        QCOMPARE(second.focusPolicy(), Qt::NoFocus);
    }

    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("converted");  // "0" marks NUL
        QTest::addColumn<QStringList>("dialogFilters");
        QTest::newRow("file list's filter")
            << "すべてのファイル (*.*)|*.*|テキスト ファイル (*.txt)|*.txt|"
            << "すべてのファイル (*.*)0*.*0テキスト ファイル (*.txt)0*.txt0"
            << QStringList{"すべてのファイル (*)", "テキスト ファイル (*.txt)"};
        QTest::newRow("no bar at the end") << "Docs|*.doc;*.rtf" << "Docs0*.doc;*.rtf0" << QStringList{"Docs (*.doc *.rtf)"};
        QTest::newRow("empty") << "" << "0" << QStringList{"All Files (*)"};
    }
    void filter() {
        QFETCH(QString, filter);
        QFETCH(QString, converted);
        QFETCH(QStringList, dialogFilters);
        cCommonDlg dlg;
        dlg.Filter(filter);
        QCOMPARE(dlg.Filter(), filter);
        // Every '0' in the expected text turns into NUL, so a row's filter must not contain a real
        // zero digit.
        QCOMPARE(dlg.convertedFilter(), converted.replace('0', QChar(0)));
        QCOMPARE(nameFiltersOf(dlg.convertedFilter()), dialogFilters);
    }

    void show_data() {
        QTest::addColumn<QStringList>("answers");  // one answer per show; empty: cancel
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<QList<bool>>("cancelled");
        const QString nul(QChar(0));
        QTest::newRow("several files: folder NUL names")
            << QStringList{"/data/a.txt|/data/b.txt"} << QStringList{"/data" + nul + "a.txt" + nul + "b.txt"}
            << QList<bool>{false};
        QTest::newRow("one file: its path") << QStringList{"/data/a.txt"} << QStringList{"/data/a.txt"} << QList<bool>{false};
        QTest::newRow("cancel, then a file") << QStringList{"", "/data/a.txt"} << QStringList{"", "/data/a.txt"}
                                             << QList<bool>{true, false};
    }
    void show() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, fileNames);
        QFETCH(QList<bool>, cancelled);
        cCommonDlg dlg;
        QWidget owner;
        dlg.Form(&owner);
        dlg.CancelError(true);
        // With CancelError set, a cancel empties FileName, so "keep" must be gone after the first
        // show of the cancel row. With it clear the name stays, as the next test checks.
        dlg.FileName("keep");
        for (int i = 0; i < answers.size(); ++i) {
            setDialogRunner([&](const DialogRequest&) {
                return answers[i].isEmpty() ? QStringList{} : answers[i].split('|');
            });
            dlg.ShowOpen();
            QCOMPARE(dlg.CancelButton(), cancelled[i]);
            QCOMPARE(dlg.FileName(), fileNames[i]);
            QCOMPARE(dlg.Action(), 1);
        }
        setDialogRunner({});
    }

    void freshDialogDefaultsAndOtherActions() {
        cCommonDlg dlg;
        DialogRequest seen;
        int shows = 0;
        setDialogRunner([&](const DialogRequest& req) {
            seen = req;
            ++shows;
            return QStringList{};
        });
        // Six leaves room for five characters, so the eight-letter name reaches the request as
        // "abcde" while FileName itself stays whole.
        dlg.MaxFileSize(6);
        dlg.FileName("abcdefgh");
        // Action 3 is stored but opens nothing, so the single show counted below comes from
        // ShowOpen.
        dlg.Action(3);
        QCOMPARE(dlg.Action(), 3);
        QCOMPARE(shows, 0);
        dlg.ShowOpen();
        setDialogRunner({});
        QCOMPARE(shows, 1);
        QCOMPARE(seen.title, QString("Open File"));
        QCOMPARE(seen.nameFilters, QStringList{"All Files (*)"});
        QCOMPARE(seen.fileName, QString("abcde"));  // cut to the buffer
        QVERIFY(!seen.multiSelect);
        QVERIFY(!dlg.CancelButton());  // CancelError clear: a cancel changes nothing
        QCOMPARE(dlg.FileName(), QString("abcdefgh"));
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
