// The file list's extract command: destinations, the failure table, list
// removal, and the archiver's own progress window.
#include <QProgressDialog>

#include "app/core/melt_file.h"
#include "app/core/show_err_msg.h"
#include "controls/check_state.h"
#include "engine/errors.h"
#include "linked_window.h"

using namespace howa;
using namespace howa::test;

// Runs the window's extract command against a fake archiver port and checks where it was told to
// extract, which messages appeared and what stayed in the list. MeltWindow hands its MeltPort to
// the window; add() writes a file and lists it, and melt() makes a row current and triggers the
// menu action, which ends in MeltPort::meltArchive. The port records the call, then succeeds or
// fails as its fields say. Those fields and the settings record must therefore be filled in before
// melt().
Q_DECLARE_METATYPE(std::string)

namespace {

// An archiver port that fails as told, records where it was asked to
// extract, and shows its progress window the way the built-in archivers do.
class MeltPort : public NoArchivers {
public:
    int32_t raiseNumber = 0;     // 0: success
    bool refuseKind = false;     // the archive kind cannot be handled
    std::vector<std::string> calls;  // "archive -> dest"
    std::vector<bool> dialogs;       // showDialog of each call
    bool dialogSeenOpen = false;

    void meltArchive(UserSurface& ui, const std::string& archive, const std::string& dest, bool showDialog,
                     ExtractionRules&) override {
        // Recorded ahead of every failure, so an empty list means the window gave up before it
        // reached the archiver, as it does when the chosen folder is missing.
        calls.push_back(archive + " -> " + dest);
        dialogs.push_back(showDialog);
        // A refusal shows its own box and then raises errExtract, which is why the "unknown kind"
        // row expects two messages.
        if (refuseKind) {
            ui.message("このファイルは解凍できません。", MsgButtons::Ok, MsgIcon::Exclamation);
            raise(errExtract, archive);
        }
        // The progress window's life is tied to this local, so it also ends when an exception
        // leaves the method. The search below has to run while the local is alive.
        ArchiverDialogScope dialog(showDialog ? &ui : nullptr, archive);
        dialog.entry("a.txt", 50);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "dlgMelt" && top->isVisible()) dialogSeenOpen = true;
        if (raiseNumber != 0) raise(raiseNumber, archive);
    }
};

// A linked window joined to the fake port and a scratch folder. The listed files can hold
// placeholder bytes because the port never opens them.
struct MeltWindow : LinkedWindow {
    TempDir dir;
    MeltPort port;
    MeltWindow() {
        w->setArchivers(&port);
        w->show();
    }
    std::string add(const std::string& name) {
        std::string p = dir.write(name, "archive bytes");
        w->AddFilesToList({p});
        return p;
    }
    void melt(int current) {
        w->fileList()->setCurrentRow(current);
        w->findChild<QAction*>("mnuMeltFile")->trigger();
    }
};

}  // namespace

class ExtractTest : public QObject {
    Q_OBJECT
private slots:
    void destination_data();
    void destination();
    void failureTable_data();
    void failureTable();
    void onlyTheCurrentEntry();
    void progressWindowWhileExtracting();
};

void ExtractTest::destination_data() {
    QTest::addColumn<std::string>("archive");
    QTest::addColumn<bool>("chosenFolder");
    QTest::addColumn<std::string>("dest");  // relative to the scratch folder
    QTest::newRow("beside the archive") << std::string("b.lzh") << false << std::string("b");
    QTest::newRow("only the last extension goes") << std::string("report.tar.gz") << false << std::string("report.tar");
    // With no extension to cut, the destination equals the archive's own path. That does no harm
    // here, since the port notes the string and creates nothing.
    QTest::newRow("no extension") << std::string("plain") << false << std::string("plain");
    QTest::newRow("inside the chosen folder") << std::string("b.lzh") << true << std::string("out/b");
}

void ExtractTest::destination() {
    QFETCH(std::string, archive);
    QFETCH(bool, chosenFolder);
    MeltWindow mw;
    std::filesystem::create_directory(mw.dir.file("out"));
    // The record is changed after the window was built, so these rows pass only if the command
    // reads the settings when it is triggered.
    if (chosenFolder) {
        mw.record.pintChkSelectDisp = 1;
        mw.record.pstrTxtPackFileDisp = mw.dir.file("out");
    }
    const std::string path = mw.add(archive);
    mw.melt(0);
    QFETCH(std::string, dest);
    QCOMPARE(mw.port.calls, std::vector<std::string>{path + " -> " + mw.dir.file(dest)});
    QCOMPARE(mw.port.dialogs, std::vector<bool>{true});
}

void ExtractTest::failureTable_data() {
    QTest::addColumn<bool>("folderMissing");
    QTest::addColumn<bool>("refuseKind");
    QTest::addColumn<int>("raised");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("archiverCalled");
    QTest::addColumn<QString>("caption");

    // The expected texts come from errorMessageText itself, so the table checks which error is
    // shown and not how it is worded.
    auto text = [](int32_t n) { return QString::fromStdString(errorMessageText(n, "")); };
    const QString failed = "ホワリン-エラー発生";
    QTest::newRow("chosen folder missing") << true << false << 0 << QStringList{text(errBadExtractPath)} << false
                                           << failed;
    QTest::newRow("archiver absent") << false << false << int(errNoCab32) << QStringList{text(errNoCab32)} << true
                                     << failed;
    QTest::newRow("unknown kind") << false << true << 0
                                  << QStringList{"このファイルは解凍できません。", text(errExtract)} << true << failed;
    QTest::newRow("archiver fails") << false << false << int(errExtract) << QStringList{text(errExtract)} << true
                                    << failed;
    QTest::newRow("unsafe entry") << false << false << int(errUnsafeEntry) << QStringList{text(errUnsafeEntry)} << true
                                  << failed;
    QTest::newRow("success") << false << false << 0 << QStringList{"解凍終了"} << true << "ホワリン";
}

void ExtractTest::failureTable() {
    QFETCH(bool, folderMissing);
    QFETCH(bool, refuseKind);
    QFETCH(int, raised);
    MeltWindow mw;
    // The folder "gone" is never created, so the command has to stop with errBadExtractPath before
    // it calls the port.
    if (folderMissing) {
        mw.record.pintChkSelectDisp = 1;
        mw.record.pstrTxtPackFileDisp = mw.dir.file("gone");
    }
    mw.port.refuseKind = refuseKind;
    mw.port.raiseNumber = raised;
    mw.add("x.cab");
    mw.melt(0);

    QStringList shown;
    for (const auto& t : mw.messages.texts()) shown << QString::fromStdString(t);
    QTEST(shown, "messages");
    QTEST(!mw.port.calls.empty(), "archiverCalled");
    QTEST(mw.w->windowTitle(), "caption");
    QCOMPARE(mw.w->fileList()->count(), 0);  // the archive leaves the list in every case
}

void ExtractTest::onlyTheCurrentEntry() {
    MeltWindow mw;
    const std::string a = mw.add("a.lzh"), b = mw.add("b.lzh"), c = mw.add("c.lzh");
    for (int i = 0; i < 3; ++i) mw.w->fileList()->item(i)->setSelected(true);
    mw.melt(1);
    QCOMPARE(mw.port.calls.size(), size_t(1));
    QCOMPARE(mw.port.calls[0], b + " -> " + mw.dir.file("b"));
    QCOMPARE(mw.w->fileList()->count(), 2);
    QCOMPARE(mw.w->fileList()->at(0), a);
    QCOMPARE(mw.w->fileList()->at(1), c);
}

void ExtractTest::progressWindowWhileExtracting() {
    MeltWindow mw;
    mw.port.raiseNumber = errExtract;  // closed on failure too
    mw.add("x.lzh");
    mw.melt(0);
    // Without this check the loop below would also pass if no progress window had ever been
    // opened.
    QVERIFY(mw.port.dialogSeenOpen);
    // Pending events are delivered first, so that a close still waiting in the queue is not taken
    // for a window left open.
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY2(!(top->objectName() == "dlgMelt" && top->isVisible()), "progress window left open");
}

QTEST_MAIN(ExtractTest)
#include "extract_test.moc"
