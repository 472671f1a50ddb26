// One main window over a scratch folder, with scripted message boxes.
#pragma once

#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/core/add_files.h"
#include "ui/qt/frmmain.h"
#include "controls/progress_bar.h"
#include "support/temp_dir.h"

namespace howa::test {

inline QStringList qlist(const std::vector<std::string>& v) {
    QStringList out;
    for (const auto& s : v) out << QString::fromStdString(s);
    return out;
}

// Member order matters here: w is declared last, so the window is destroyed first, while the
// message service and the options it was built from still exist.
struct WindowFixture {
    TempDir dir;
    MessageService messages;
    OptionsRecord options;
    std::unique_ptr<FrmMain> w;

    // The answers are scripted and both conversion flags are set before the window is built, so
    // its constructor already sees them.
    explicit WindowFixture(std::deque<MsgAnswer> answers = {}) {
        messages.script(std::move(answers));
        options.pblnOptCmpDec = false;  // standard conversion: no archiver involved
        options.pblnOptNormalDec = true;
        w = std::make_unique<FrmMain>(messages, options);
        w->show();
    }

    template <class T>
    T* find(const char* name) const {
        return w->findChild<T*>(name);
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    FileListBox* list() const { return w->fileList(); }

    // Names in the scratch folder: "x/" makes a folder, "" content an empty file.
    std::string make(const std::string& name, const std::string& bytes = "data") const {
        // create_directory makes one level only: for "a/b/" the folder "a" must have been made
        // before. The path returned has no trailing slash.
        if (!name.empty() && name.back() == '/') {
            std::filesystem::create_directory(dir.file(name.substr(0, name.size() - 1)));
            return dir.file(name.substr(0, name.size() - 1));
        }
        return dir.write(name, bytes);
    }

    // A drop from a file manager: text/uri-list onto the list.
    void drop(const QStringList& paths) const {
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        QMimeData data;
        data.setUrls(urls);
        QPoint at = list()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the local QMimeData that both events point to
        // outlives their handling. The events go to the viewport because that is the widget of a
        // scrolling view that receives them, and the enter comes first, as in a real drag.
        QCoreApplication::sendEvent(list()->viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list()->viewport(), &dropped);
    }

    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) out << list()->item(i)->text();
        return out;
    }
    QStringList names() const {
        QStringList out;
        // Unlike entries(), which reads the text of the list items, this passes the stored entry
        // through shownName.
        for (int i = 0; i < list()->count(); ++i) out << QString::fromStdString(shownName(list()->at(i)));
        return out;
    }

    // The idle state every run ends in.
    void checkIdle() const {
        // A failed check here by default leaves only this function: the test counts as failed, but
        // the caller carries on with its next line.
        QCOMPARE(button("cmdEnc")->text(), QString("変換(&E)"));
        QCOMPARE(button("cmdEnc")->toolTip(), QString("リスト上のファイルを変換します。"));
        QCOMPARE(button("cmdDec")->text(), QString("復元(&D)"));
        QCOMPARE(button("cmdDec")->toolTip(), QString("リスト上のファイルを復元します。"));
        QVERIFY(button("cmdEnc")->isEnabled());
        QVERIFY(button("cmdDec")->isEnabled());
        for (const char* box : {"chkOverWrite", "chkPDisp", "chkPrgShow"}) QVERIFY(find<QCheckBox>(box)->isEnabled());
        // The folder button follows the checkbox, so the idle state has no fixed value for it:
        // ticked means enabled, unticked means disabled.
        QCOMPARE(button("cmdSHWFolder")->isEnabled(), find<QCheckBox>("chkPDisp")->isChecked());
        if (w->isVisible()) {  // a closed window has released its bar
            auto* bar = w->findChild<QProgressBar*>("prgBar");
            QVERIFY(bar);
            QCOMPARE(bar->value(), 0);
            QCOMPARE(gclsProgressBar().bar(), bar);
        }
        QVERIFY(!w->running());
    }
};

}  // namespace howa::test
