// Setting.ini in the window's life: first run versus later runs, all twelve
// keys through unload and load, a file as Windows writes it, and where the
// file goes when the program's folder cannot take it.
#include <QFrame>

#include "settings/settings_file.h"
#include "engine/cp932.h"
#include "linked_window.h"

using namespace howa;
using namespace howa::test;

namespace {

// The file's "key=value" and "[section]" lines in order, as UTF-8.
QStringList linesOf(const std::string& path) {
    // The file is CP932 on disk. Bytes that do not decode become the single entry "<not cp932>",
    // so a comparison fails showing that text instead of throwing.
    const std::string bytes = readFile(path);
    const QString text = QString::fromStdString(cp932::toUtf8(bytes).value_or("<not cp932>"));
    QStringList out;
    // Splitting on CRLF alone also checks the line ends: lines joined by a bare LF would stay
    // together as one entry and fail the comparison. Blank lines are dropped, so they go
    // unchecked.
    for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) out << line;
    return out;
}

// Points HOME at a fresh folder for the life of the object, so the default output folder is a
// known path.
struct Home {
    TempDir dir;
    std::string saved;
    Home() {
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        if (const char* v = std::getenv("HOME")) saved = v;
        ::setenv("HOME", dir.path().c_str(), 1);
    }
    ~Home() { ::setenv("HOME", saved.c_str(), 1); }
};

// A program folder that keeps its settings beside the program, as the
// build tree and a portable copy do.
struct PortableFolder : TempDir {
    PortableFolder() { write(kPortableMarker, ""); }
};

}  // namespace

// Each test runs its first LinkedWindow in an inner block and reads the file only after that
// window is gone, since the state must be on disk by then. A second window, where there is one,
// can know the earlier choices only through the file.
class SettingsLifeTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunThenFile();
    void roundTripOfAllKeys();
    void closedOptionsStayClosed();
    void fileAsWindowsWritesIt();
    void userFolderWhenProgramFolderIsNotWritable();
    void installedProgramWritesNothingBesideItself();
    void nothingSavedWhenNoFolderCanBeWritten();
};

void SettingsLifeTest::firstRunThenFile() {
    // Locals are destroyed in reverse order, so the folders and environment set up here outlast
    // the window, whose end is what writes the settings.
    ConfigHome config;
    Home home;
    PortableFolder prog;
    {
        LinkedWindow lw;
        lw.start(prog.path());
        QCOMPARE(lw.w->onTopColour(), kOnTopColour);
        QVERIFY(lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(lw.m<QLineEdit>("txtFileDisp")->text().toStdString(), home.dir.path());
        for (const char* box : {"chkOverWrite", "chkPDisp", "chkPrgShow"})
            QCOMPARE(lw.m<QCheckBox>(box)->checkState(), Qt::Unchecked);
        QVERIFY(!lw.opt().isVisible());
        QVERIFY(!lw.links->optionFormShow());
    }
    const QString h = QString::fromStdString(home.dir.path());
    // Comparing the whole list pins the order, the sections and the count: five keys under
    // [fMainForm] and seven under [fOptionForm]. An untouched window still writes every one of
    // them.
    QCOMPARE(linesOf(prog.file("Setting.ini")),
             (QStringList{"[fMainForm]", "chkOverWrite=0", "chkPDisp=0", "chkPrgShow=0", "txtFileDisp=" + h,
                          "cmdOnTop=65280", "[fOptionForm]", "fOptionFormShow=False", "chkSelectCmp=0",
                          "optNormalDec=False", "optCmpDec=True", "cmbKindCmp=形式の選択", "chkSelectDisp=0",
                          "txtPackFileDisp=" + h}));
    // With the portable marker present, no second copy may appear in the user's folder.
    QVERIFY(!std::filesystem::exists(config.userFile()));
}

void SettingsLifeTest::roundTripOfAllKeys() {
    ConfigHome config;
    PortableFolder prog;
    {
        LinkedWindow lw;
        lw.start(prog.path());
        // click() emits the signals a user's click would, so the window's own handlers run.
        for (const char* box : {"chkOverWrite", "chkPDisp", "chkPrgShow"}) lw.m<QCheckBox>(box)->click();
        lw.m<QLineEdit>("txtFileDisp")->setText("/data/出力");
        lw.m<QPushButton>("cmdOnTop")->click();  // not on top
        lw.w->findChild<QAction*>("mnuSet")->trigger();
        lw.o<QCheckBox>("chkSelectCmp")->click();
        auto* kinds = lw.o<QComboBox>("cmbKindCmp");
        kinds->setFocus();
        // Real key presses make the choice as a user would. The second one lands on the entry that
        // is found at index 1 after the reload.
        QTest::keyClick(kinds, Qt::Key_Down);
        QTest::keyClick(kinds, Qt::Key_Down);
        lw.o<QCheckBox>("chkSelectDisp")->click();
        lw.o<QLineEdit>("txtPackFileDisp")->setText("/解凍先");
        // Choosing this button must also clear optCmpDec; the file below shows the pair as True
        // and False.
        lw.o<QRadioButton>("optNormalDec")->click();
    }
    // The combo box is stored by the text of its entry, not by its index.
    const QString unlha = QString::fromStdString(someStates().gstrVerUnlha);
    QCOMPARE(linesOf(prog.file("Setting.ini")),
             (QStringList{"[fMainForm]", "chkOverWrite=1", "chkPDisp=1", "chkPrgShow=1", "txtFileDisp=/data/出力",
                          "cmdOnTop=-2147483633", "[fOptionForm]", "fOptionFormShow=True", "chkSelectCmp=1",
                          "optNormalDec=True", "optCmpDec=False", "cmbKindCmp=" + unlha, "chkSelectDisp=1",
                          "txtPackFileDisp=/解凍先"}));

    LinkedWindow lw;
    lw.start(prog.path());
    for (const char* box : {"chkOverWrite", "chkPDisp", "chkPrgShow"})
        QCOMPARE(lw.m<QCheckBox>(box)->checkState(), Qt::Checked);
    QVERIFY(lw.m<QLineEdit>("txtFileDisp")->isEnabled());  // the boxes' reactions ran
    // A checked chkPrgShow means the progress part is hidden, so both of these must be false.
    QVERIFY(!lw.m<QFrame>("picPrgSep")->isVisible());
    QVERIFY(!lw.w->progressShown());
    QCOMPARE(lw.m<QLineEdit>("txtFileDisp")->text(), QString("/data/出力"));
    // The on-top state is kept as a colour: cmdOnTop=-2147483633 loads as kButtonFaceColour and
    // must also clear the window flag.
    QCOMPARE(lw.w->onTopColour(), kButtonFaceColour);
    QVERIFY(!lw.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Open at the last exit: open again, docked and following.
    QVERIFY(lw.opt().isVisible());
    QVERIFY(lw.links->optionFormShow());
    // The shared options record has to be filled by the load too, not just the widgets.
    QCOMPARE(lw.record.pintChkSelectCmp, int16_t(1));
    QVERIFY(lw.record.pblnOptNormalDec && !lw.record.pblnOptCmpDec);
    QCOMPARE(lw.record.pstrCmbKindCmp, someStates().gstrVerUnlha);
    QCOMPARE(lw.o<QComboBox>("cmbKindCmp")->currentIndex(), 1);
    QCOMPARE(lw.record.pPackDisp(), std::string("/解凍先"));
    lw.w->move(lw.w->pos() + QPoint(13, 7));
    // QRect::right() is the last column inside the frame: left 100 and width 400 give 499, so a
    // docked neighbour starts at 500. The retry lets the event loop deliver the move.
    QTRY_COMPARE(lw.opt().frameGeometry().left(), lw.w->frameGeometry().right() + 1);
}

void SettingsLifeTest::closedOptionsStayClosed() {
    ConfigHome config;
    PortableFolder prog;
    {
        LinkedWindow lw;
        lw.start(prog.path());
        lw.w->findChild<QAction*>("mnuSet")->trigger();
        // The option window was opened and then closed, so what counts is its state at the exit,
        // not whether it was ever used.
        lw.opt().close();  // closed before the exit
    }
    QVERIFY(linesOf(prog.file("Setting.ini")).contains("fOptionFormShow=False"));
    LinkedWindow lw;
    lw.start(prog.path());
    QVERIFY(!lw.opt().isVisible());
    QVERIFY(!lw.links->optionFormShow());
}

void SettingsLifeTest::fileAsWindowsWritesIt() {
    ConfigHome config;
    PortableFolder prog;
    // Section names, keys and the word "true" differ in case from what the program writes, and
    // optNormalDec and txtPackFileDisp are left out. All of this must still load.
    const std::string text =
        "; kept by hand\r\n[FMAINFORM]\r\nCHKPDISP=1\r\nTxtFileDisp=C:\\書類\r\ncmdOnTop=-2147483633\r\n"
        "chkOverWrite=\r\n[Other]\r\nfoo=bar\r\n[fOptionForm]\r\nfOptionFormShow=true\r\nOPTCMPDEC=True\r\n"
        "chkSelectCmp=1\r\ncmbKindCmp=CAB32.DLL ....なし\r\n";
    prog.write("Setting.ini", cp932::fromUtf8(text).value());
    {
        LinkedWindow lw;
        lw.start(prog.path());
        QCOMPARE(lw.m<QCheckBox>("chkPDisp")->checkState(), Qt::Checked);
        QCOMPARE(lw.m<QCheckBox>("chkOverWrite")->checkState(), Qt::Unchecked);  // empty: the default
        QCOMPARE(lw.m<QLineEdit>("txtFileDisp")->text(), QString("C:\\書類"));
        QCOMPARE(lw.w->onTopColour(), kButtonFaceColour);
        QVERIFY(lw.links->optionFormShow());
        QVERIFY(lw.record.pblnOptCmpDec && !lw.record.pblnOptNormalDec);
        // The stored choice names CAB32, which the probe now finds present.
        QCOMPARE(lw.record.pstrCmbKindCmp, someStates().gstrVerCab);
        QCOMPARE(lw.record.pTypeOfCmp(), 0);
        QCOMPARE(lw.record.pstrTxtPackFileDisp, std::string());  // missing: the key's default
    }
    // Saving must update the existing file, not replace it: the comment line and the foreign
    // section survive.
    const QStringList after = linesOf(prog.file("Setting.ini"));
    QVERIFY(after.contains("; kept by hand"));
    QVERIFY(after.contains("foo=bar"));
    QVERIFY(after.contains("cmdOnTop=-2147483633"));
}

void SettingsLifeTest::userFolderWhenProgramFolderIsNotWritable() {
    ConfigHome config;
    TempDir scratch;
    // The folder is never created, so a write there fails even for root, whom permission bits
    // would not stop.
    const std::string prog = scratch.file("not-there");  // an install folder that cannot take the file
    {
        LinkedWindow lw;
        lw.start(prog);
        lw.m<QCheckBox>("chkOverWrite")->click();
    }
    QVERIFY(!std::filesystem::exists(prog + "/Setting.ini"));
    QVERIFY(linesOf(config.userFile()).contains("chkOverWrite=1"));
    // The load has to fall back to the user's folder just as the save did, or the choice would be
    // lost.
    LinkedWindow lw;
    lw.start(prog);
    QCOMPARE(lw.m<QCheckBox>("chkOverWrite")->checkState(), Qt::Checked);
}

void SettingsLifeTest::installedProgramWritesNothingBesideItself() {
    ConfigHome config;
    TempDir prefix;  // a writable prefix/bin without the portable marker, as after an install
    const std::string bin = prefix.makeFolder("bin");
    {
        LinkedWindow lw;
        lw.start(bin);
        lw.m<QCheckBox>("chkPDisp")->click();
    }
    QCOMPARE(prefix.names(), std::vector<std::string>{"bin"});
    // An empty folder also rules out a leftover from any trial write.
    QVERIFY(std::filesystem::is_empty(bin));
    QVERIFY(linesOf(config.userFile()).contains("chkPDisp=1"));
}

void SettingsLifeTest::nothingSavedWhenNoFolderCanBeWritten() {
    ConfigHome config;
    TempDir scratch;
    scratch.write("file", "x");
    ::setenv("XDG_CONFIG_HOME", scratch.file("file/config").c_str(), 1);  // below a plain file
    const std::string prog = scratch.file("not-there");
    {
        LinkedWindow lw;
        lw.start(prog);
        lw.m<QCheckBox>("chkOverWrite")->click();
        // Closing by hand shows that settings with nowhere to go do not keep the window open.
        lw.w->close();
        QVERIFY(!lw.w->isVisible());  // the program ends normally
    }
    // No folder was created on the way, and the plain file in the path kept its content.
    QCOMPARE(scratch.names(), std::vector<std::string>{"file"});
    QCOMPARE(readFile(scratch.file("file")), std::string("x"));
}

QTEST_MAIN(SettingsLifeTest)
#include "settings_life_test.moc"
