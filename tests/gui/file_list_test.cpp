// The file list: drops and their checks, the open dialog, removal, the mouse
// rules of the pop-up menu and the horizontal scroll range.
#include <QMenu>

#include "app/core/add_files.h"
#include "controls/common_dlg.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

namespace {

// Feeds the list through drops, the open dialog, keys and mouse presses, and compares entries,
// current row, selection, message boxes and scroll range with the expected ones. Most tests build
// a WindowFixture, make real files in its scratch folder and act on the list inside the window;
// layoutSettles uses a bare CountingList instead. Current row and selection are separate states in
// Qt, so tests that depend on them set both explicitly before the action. The dialog runner and
// the fixture's message record outlast one action and are reset where a test needs a fresh start.
const QString kDup = "このファイルは既に登録されています。";

// A list that counts its layout passes.
class CountingList : public FileListBox {
public:
    using FileListBox::FileListBox;
    int passes = 0;

protected:
    // Counts the pass and then lets the base do the layout, so layoutSettles can zero the counter
    // and see whether idle event loop turns still cause layouts.
    void updateGeometries() override {
        ++passes;
        FileListBox::updateGeometries();
    }
};

// "name" a file with data, "name/" a folder, "name!" an empty file, "name?"
// a path that does not exist.
QString prepare(WindowFixture& f, QString entry) {
    if (entry.endsWith('?')) return QString::fromStdString(f.dir.file(entry.chopped(1).toStdString()));
    if (entry.endsWith('!')) return QString::fromStdString(f.make(entry.chopped(1).toStdString(), ""));
    // The slash of a folder entry is left on: make() receives "sub/" as it stands, and the folder
    // row relies on getting a directory from that.
    return QString::fromStdString(f.make(entry.toStdString()));
}

}  // namespace

class FileListTest : public QObject {
    Q_OBJECT
private slots:
    void drops_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<QStringList>("selectedAfter");

        // The folder and the empty file each bring a box with their name and are left out, while
        // the plain file after them is still added. Adding it makes nothing current or selected.
        QTest::newRow("folder, empty file, plain file")
            << QStringList{} << -1 << QStringList{"sub/", "empty.dat!", "plain.txt"} << QStringList{"plain.txt"}
            << QStringList{"ディレクトリの変換はできません。\r\n\r\nディレクトリ名・・・\r\nsub\r\n",
                           "0バイトファイルの変換はできません。\r\n\r\nファイル名・・・\r\nempty.dat\r\n"}
            << -1 << QStringList{};
        // The entry already in the list takes over: the current row moves from 1 to 0, and a.txt
        // replaces b.txt as the selection.
        QTest::newRow("duplicate")
            << QStringList{"a.txt", "b.txt"} << 1 << QStringList{"a.txt"} << QStringList{"a.txt", "b.txt"}
            << QStringList{kDup} << 0 << QStringList{"a.txt"};
        // Linux tells A.TXT and a.txt apart: two files, no warning.
        QTest::newRow("other letter case is another file")
            << QStringList{"a.txt", "b.txt"} << 1 << QStringList{"A.TXT"} << QStringList{"a.txt", "b.txt", "A.TXT"}
            << QStringList{} << 1 << QStringList{"b.txt"};
        // Entries are checked one by one: the first and third a.txt bring a box each, and A.txt
        // between them is added.
        QTest::newRow("two duplicates, two boxes")
            << QStringList{"a.txt"} << 0 << QStringList{"a.txt", "A.txt", "a.txt"} << QStringList{"a.txt", "A.txt"}
            << QStringList{kDup, kDup} << 0 << QStringList{"a.txt"};
        // The file two.txt exists, yet it is not listed, because the missing path before it stops
        // the loop over the drop.
        QTest::newRow("vanished path ends the drop, earlier entries stay")
            << QStringList{} << -1 << QStringList{"one.txt", "gone.txt?", "two.txt"} << QStringList{"one.txt"}
            << QStringList{"ファイル名を確認してください。"} << -1 << QStringList{};
    }
    void drops() {
        QFETCH(QStringList, listed);
        QFETCH(int, current);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QFETCH(int, currentAfter);
        QFETCH(QStringList, selectedAfter);

        WindowFixture f;
        QStringList first, second;
        for (const QString& s : listed) first << prepare(f, s);
        // A name used in both lists is made twice in the same folder, which yields the same path
        // and so a true duplicate.
        for (const QString& s : dropped) second << prepare(f, s);
        f.drop(first);
        f.list()->clearSelection();
        // NoUpdate moves the current row without touching the selection, and -1 leaves no row
        // current. The selection is then set on its own, so the starting state does not depend on
        // what the first drop left behind.
        f.list()->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        if (current >= 0) f.list()->item(current)->setSelected(true);
        f.messages.clear();

        f.drop(second);
        QCOMPARE(f.names(), names);
        QCOMPARE(qlist(f.messages.texts()), shown);
        for (const ShownBox& box : f.messages.shown()) {
            QCOMPARE(box.icon, MsgIcon::Exclamation);
            QCOMPARE(box.buttons, MsgButtons::Ok);
        }
        QCOMPARE(f.list()->currentRow(), currentAfter);
        QStringList selected;
        for (QListWidgetItem* it : f.list()->selectedItems()) selected << QString::fromStdString(shownName(it->text().toStdString()));
        QCOMPARE(selected, selectedAfter);
    }

    // The text is the path of a real file, but the data carries no URL list, so neither event may
    // add it. The drop is sent even though the drag was refused, which tests the drop handler by
    // itself. Both go to the viewport, where an item view receives its drags.
    void dropOfOtherDataIsIgnored() {
        WindowFixture f;
        QMimeData data;
        data.setText(QString::fromStdString(f.make("a.txt")));
        QPoint at = f.list()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.list()->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.list()->viewport(), &dropped);
        QCOMPARE(f.list()->count(), 0);
        QVERIFY(f.messages.shown().empty());
    }

    void openDialog_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two files: folder and names") << QStringList{"x.txt", "y.bin"} << QStringList{"x.txt", "y.bin"};
        QTest::newRow("one file: one path") << QStringList{"x.txt"} << QStringList{"x.txt"};
        QTest::newRow("cancel adds nothing") << QStringList{} << QStringList{};
    }
    void openDialog() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, names);
        WindowFixture f;
        QStringList paths;
        for (const QString& name : chosen) paths << QString::fromStdString(f.make(name.toStdString()));
        DialogRequest seen;
        // The runner answers with full paths. Two files reach the window as folder and names, one
        // file as a plain path, and entries() must give back the same full paths either way.
        setDialogRunner([&](const DialogRequest& req) {
            seen = req;
            return paths;
        });
        f.w->mnuAddFile_Click();
        // Taken out before the checks, because a failing QCOMPARE returns at once and would leave
        // a runner that refers to this function's locals.
        setDialogRunner({});
        QCOMPARE(f.names(), names);
        QCOMPARE(f.entries(), paths);
        QCOMPARE(seen.owner, static_cast<QWidget*>(f.w.get()));
        QVERIFY(seen.multiSelect);
        QCOMPARE(seen.title, QString("ファイル追加"));  // Qt's and the GTK dialog's caption
        QCOMPARE(seen.filterIndex, 1);
        QCOMPARE(seen.nameFilters, (QStringList{"すべてのファイル (*)", "テキスト ファイル (*.txt)"}));
        QVERIFY(f.messages.shown().empty());
    }

    void removeSelected_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("longest");
        // Entries: s.txt, a-much-longer-name.txt, mid-name.txt
        QTest::newRow("no current entry: nothing") << QList<int>{0, 1} << -1
                                                   << QStringList{"s.txt", "a-much-longer-name.txt", "mid-name.txt"}
                                                   << "a-much-longer-name.txt";
        // Taking out the widest entry must bring a new search among the rest: mid-name.txt is
        // wider than s.txt and now sets the extent.
        QTest::newRow("widest removed: next widest fits") << QList<int>{1} << 1 << QStringList{"s.txt", "mid-name.txt"}
                                                          << "mid-name.txt";
        QTest::newRow("all removed: empty") << QList<int>{0, 1, 2} << 2 << QStringList{} << "";
    }
    void removeSelected() {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QStringList, names);
        QFETCH(QString, longest);
        WindowFixture f;
        f.drop({QString::fromStdString(f.make("s.txt")), QString::fromStdString(f.make("a-much-longer-name.txt")),
                QString::fromStdString(f.make("mid-name.txt"))});
        f.list()->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
        f.list()->setCurrentIndex(QModelIndex());
        if (current >= 0) f.list()->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        // Cleared after the current entry is settled, since setCurrentIndex can change the
        // selection as well.
        f.list()->clearSelection();
        for (int i : selected) f.list()->item(i)->setSelected(true);

        QTest::keyClick(f.list(), Qt::Key_Delete);
        QCOMPARE(f.names(), names);
        const QString expected = longest.isEmpty() ? QString() : QString::fromStdString(f.dir.file(longest.toStdString()));
        if (current >= 0) {
            QCOMPARE(f.list()->longestItem(), expected);
            // The extent is the text's width plus 3 pixels. When all entries are gone, the
            // expected text is the empty string.
            QCOMPARE(f.list()->horizontalExtent(), f.list()->textWidth(expected) + 3);
        }
    }

    void scrollRangeFitsWidestEntry() {
        WindowFixture f;
        const QString shortPath = QString::fromStdString(f.make("s"));
        const QString longPath = QString::fromStdString(f.make(std::string(120, 'L') + ".txt"));
        const QString midPath = QString::fromStdString(f.make(std::string(40, 'M') + ".txt"));
        f.drop({shortPath, longPath, midPath});
        FileListBox* list = f.list();
        QCOMPARE(list->longestItem(), longPath);
        QCOMPARE(list->horizontalExtent(), list->textWidth(longPath) + 3);
        // The bar covers what does not fit: an extent of 900 in a viewport of 300 would give a
        // maximum of 600.
        QCOMPARE(list->horizontalScrollBar()->maximum(), list->horizontalExtent() - list->viewport()->width());
        list->RemoveListItem(1);
        QCOMPARE(list->longestItem(), midPath);
        QCOMPARE(list->horizontalExtent(), list->textWidth(midPath) + 3);
        // The 40-letter name may fit the viewport where the 120-letter one did not; the range must
        // then be 0, not negative.
        QCOMPARE(list->horizontalScrollBar()->maximum(), qMax(0, list->horizontalExtent() - list->viewport()->width()));
    }

    void mouse_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");  // -1: the blank area below the entries
        QTest::addColumn<QList<int>>("selectedBefore");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<bool>("popup");
        QTest::newRow("left below entries clears") << int(Qt::LeftButton) << -1 << QList<int>{0, 1} << QList<int>{} << -1 << false;
        QTest::newRow("right below entries: nothing") << int(Qt::RightButton) << -1 << QList<int>{0, 1} << QList<int>{0, 1} << 1 << false;
        // Rows 0 and 1 are selected, so a right press on row 2 joins them and gives 0, 1, 2. With
        // a single row selected, as in the next case, the pressed row takes its place.
        QTest::newRow("right with two selected adds") << int(Qt::RightButton) << 2 << QList<int>{0, 1} << QList<int>{0, 1, 2} << 2 << true;
        QTest::newRow("right with one selected replaces") << int(Qt::RightButton) << 2 << QList<int>{1} << QList<int>{2} << 2 << true;
    }
    void mouse() {
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(QList<int>, selectedBefore);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, currentAfter);
        QFETCH(bool, popup);
        WindowFixture f;
        f.drop({QString::fromStdString(f.make("a")), QString::fromStdString(f.make("b")),
                QString::fromStdString(f.make("c"))});
        FileListBox* list = f.list();
        // Row 1 starts as the current one, so a press that changes nothing is seen to leave 1 and
        // a press that clears is seen to give -1.
        list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        list->clearSelection();
        for (int i : selectedBefore) list->item(i)->setSelected(true);

        // Three entries leave the bottom of the viewport blank, so a point 5 pixels above its edge
        // hits no item.
        QPoint at = row >= 0 ? list->visualItemRect(list->item(row)).center()
                             : QPoint(10, list->viewport()->height() - 5);
        // No release is sent, so the menu has to open on the press. It must also open without
        // blocking, or the checks below would never be reached.
        QTest::mousePress(list->viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
        QList<int> selected;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) selected << i;
        QCOMPARE(selected, selectedAfter);
        QCOMPARE(list->currentRow(), currentAfter);
        QCOMPARE(f.w->popupMenu()->isVisible(), popup);
        QStringList items;
        for (QAction* a : f.w->popupMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, (QStringList{"選択項目を削除", "全て選択", "-", "選択ファイルを解凍"}));
        f.w->popupMenu()->hide();
    }

    // Widths around the viewport's, with and without the vertical bar: the
    // layout settles, and the bars show what the extent and the rows need.
    void layoutSettles_data() {
        QTest::addColumn<int>("rows");
        // A horizontal bar takes height and can push the last row out of sight; the vertical bar
        // this calls for takes width and can make the horizontal one necessary. One row fits
        // without a vertical bar, 30 do not, and the counts between lie closer to the change.
        for (int rows : {1, 5, 6, 7, 8, 30}) QTest::addRow("%d rows", rows) << rows;
    }
    void layoutSettles() {
        QFETCH(int, rows);
        for (int chars = 30; chars < 60; chars += 2) {
            QWidget top;
            CountingList list(&top);
            list.setGeometry(0, 0, 306, 124);
            top.show();
            // Row 0 alone carries the tested width, 30 to 58 letters; the others have 3 letters
            // and add only height.
            for (int r = 0; r < rows; ++r) list.append(std::string(r == 0 ? chars : 3, 'm'));
            list.applyWidth();
            for (int settle = 0; settle < 5; ++settle) QCoreApplication::processEvents();
            // The five turns above let pending layouts finish. From here 20 further turns must
            // cause no pass at all; bars that keep switching each other on and off would go on
            // counting.
            list.passes = 0;
            for (int look = 0; look < 20; ++look) QCoreApplication::processEvents();
            QCOMPARE(list.passes, 0);
            QScrollBar* bar = list.horizontalScrollBar();
            QCOMPARE(bar->isVisible(), list.horizontalExtent() > list.viewport()->width());
            QCOMPARE(bar->maximum(), qMax(0, list.horizontalExtent() - list.viewport()->width()));
        }
    }
};

QTEST_MAIN(FileListTest)
#include "file_list_test.moc"
