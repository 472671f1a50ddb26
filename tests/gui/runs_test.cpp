// Convert and Restore runs pressed in the window, end to end on real files:
// the questions and their answers, stop, the error path, and the idle state
// after every run.
#include <QRegularExpression>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/core/record_options.h"
#include "engine/conversion.h"
#include "engine/naming.h"
#include "support/scripted_surface.h"
#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

namespace {

// Presses the convert and restore buttons on real files in a scratch folder and checks the
// messages, the caption, the remaining list and the files on disk. One table drives most runs: its
// file names carry marks that tell how each input is prepared, and its answers are given to the
// message boxes in order. What happens during a run is done from timers, which fire while the
// button press is still being handled. The helpers here make repeatable content that depends on
// the name, read files back for comparison and turn table words into answers.
std::string contentOf(const std::string& name, size_t size) {
    std::string bytes = name + ":";
    for (size_t i = 0; bytes.size() < size; ++i) bytes += static_cast<char>((i * 7 + name.size()) & 0xFF);
    return bytes;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any word other than the three tested gives Ok, so a misspelt answer in the table would not be
// noticed here.
MsgAnswer answerOf(const QString& word) {
    if (word == "Yes") return MsgAnswer::Yes;
    if (word == "No") return MsgAnswer::No;
    if (word == "Cancel") return MsgAnswer::Cancel;
    return MsgAnswer::Ok;
}

// The $ is replaced in runs() by the full path of the deleted file, which is known only once the
// scratch folder exists.
const QString kMissing = "復元対象のファイル\r\n$\r\nは指定された場所に存在しません。";
const QString kGoOn = "続行しますか？";
const QString kStop = "本当に中止しますか？";
const QString kFailed = "^ホワリン-エラー発生$";
// A finished run leaves a number after the title, for example ホワリン-71. The number changes from run
// to run, so the captions are patterns and not fixed texts.
const QString kTimed = "^ホワリン-\\d+$";

}  // namespace

// The table test covers the standard conversion and its questions. The second test covers a
// compressed conversion that is stopped while it packs.
class RunsTest : public QObject {
    Q_OBJECT
private slots:
    void runs_data() {
        QTest::addColumn<bool>("convert");
        // "a.bin" a plain file, "a.bin*" its converted form a_E.txt (the
        // original gone), "a.bin~" a plain file of 1 MiB, "a.bin-" listed and
        // then deleted before the press.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("dest");     // "" beside the inputs, else a folder ("gone/" is missing)
        QTest::addColumn<QString>("press");    // during the run: "", "stop", "stop with empty destination", "close", "delete"
        QTest::addColumn<QStringList>("shown"); // "$" stands for the missing file's path
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("made");  // outputs that must exist (restored ones compared byte for byte)
        QTest::addColumn<QStringList>("notMade");

        QTest::newRow("empty list") << true << QStringList{} << QStringList{} << "" << ""
                                    << QStringList{"リストにファイルを追加してください。"} << "^ホワリン$"
                                    << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("convert two files") << true << QStringList{"a.bin", "b.doc"} << QStringList{} << "" << ""
                                           << QStringList{"変換終了"} << kTimed << QStringList{}
                                           << QStringList{"a_E.txt", "b_E.txt"} << QStringList{};
        // The second file list makes sure the output went to the chosen folder only and not beside
        // the input as well.
        QTest::newRow("convert into a chosen folder") << true << QStringList{"a.bin"} << QStringList{} << "out/" << ""
                                                      << QStringList{"変換終了"} << kTimed << QStringList{}
                                                      << QStringList{"out/a_E.txt"} << QStringList{"a_E.txt"};
        QTest::newRow("restore two files") << false << QStringList{"a.bin*", "b.doc*"} << QStringList{} << "" << ""
                                           << QStringList{"復元終了"} << kTimed << QStringList{}
                                           << QStringList{"a.bin", "b.doc"} << QStringList{};
        // After Yes the run skips the missing file and still converts c.bin, which comes after it.
        QTest::newRow("missing middle file, Yes") << true << QStringList{"a.bin", "b.bin-", "c.bin"} << QStringList{"Yes"}
                                                  << "" << "" << QStringList{kMissing, kGoOn, "変換終了"} << kTimed
                                                  << QStringList{} << QStringList{"a_E.txt", "c_E.txt"} << QStringList{};
        // After No nothing is converted, not even a.bin, which stands before the missing file.
        // Only the missing entry leaves the list.
        QTest::newRow("missing middle file, No") << true << QStringList{"a.bin", "b.bin-", "c.bin"} << QStringList{"No"}
                                                 << "" << "" << QStringList{kMissing, kGoOn} << kFailed
                                                 << QStringList{"a.bin", "c.bin"} << QStringList{}
                                                 << QStringList{"a_E.txt", "c_E.txt"};
        const QString rejected = "このファイルは既にホワリンによって変換されています。\r\n\r\nエラーファイル名・・・\r\nx_E.txt\r\n";
        // A file that is already converted is refused and named in the message. After Ok the run
        // goes on with p.bin, and both entries leave the list.
        QTest::newRow("converted file rejected, OK") << true << QStringList{"x.bin*", "p.bin"} << QStringList{"Ok"} << ""
                                                     << "" << QStringList{rejected, kGoOn, "変換終了"} << kTimed
                                                     << QStringList{} << QStringList{"p_E.txt"} << QStringList{};
        QTest::newRow("converted file rejected, Cancel") << true << QStringList{"x.bin*", "p.bin"}
                                                         << QStringList{"Cancel"} << "" << ""
                                                         << QStringList{rejected, kGoOn} << kFailed
                                                         << QStringList{"p.bin"} << QStringList{}
                                                         << QStringList{"p_E.txt"};
        // When no file is left to restore, no question follows. Both entries leave the list, the
        // files stay untouched on disk, and the message names them in the reverse of the list
        // order.
        QTest::newRow("restore of plain files only ends silently")
            << false << QStringList{"p.bin", "q.bin"} << QStringList{} << "" << ""
            << QStringList{"このファイルはホワリンによって変換されたファイルではありません。\r\n\r\nエラーファイル名・・・\r\nq.bin\r\np.bin\r\n"}
            << kFailed << QStringList{} << QStringList{"p.bin", "q.bin"} << QStringList{};
        // The stopped file leaves the list and has no output, while c.bin, not yet begun, stays
        // listed.
        QTest::newRow("stop, Yes") << true << QStringList{"big.bin~", "c.bin"} << QStringList{"Yes"} << "" << "stop"
                                   << QStringList{kStop, "中止されました。"} << "^ホワリン-中止されました。$"
                                   << QStringList{"c.bin"} << QStringList{} << QStringList{"big_E.txt", "c_E.txt"};
        QTest::newRow("stop, No") << true << QStringList{"big.bin~", "c.bin"} << QStringList{"No"} << "" << "stop"
                                  << QStringList{kStop, "変換終了"} << kTimed << QStringList{}
                                  << QStringList{"big_E.txt", "c_E.txt"} << QStringList{};
        // A stop press checks the destination first. With the field empty it only asks for one,
        // puts no stop question, and the run goes on into the folder it started with.
        QTest::newRow("stop press with the destination emptied does not stop")
            << true << QStringList{"big.bin~"} << QStringList{} << "out/" << "stop with empty destination"
            << QStringList{"出力先を入力してください。", "変換終了"} << kTimed << QStringList{}
            << QStringList{"out/big_E.txt"} << QStringList{};
        // Two answers are needed: the first for the entries still in the list, the second for
        // stopping the run. The messages must come in that order.
        QTest::newRow("close during a run: stop, then close")
            << true << QStringList{"big.bin~", "c.bin"} << QStringList{"Yes", "Yes"} << "" << "close"
            << QStringList{"リストに項目が残っています。終了しますか？", kStop, "中止されました。"}
            << "^ホワリン-中止されました。$" << QStringList{"c.bin"} << QStringList{} << QStringList{"big_E.txt"};
        // Both outputs are made although all entries are selected and Delete is pressed, so the
        // run does not depend on the visible list once it has begun.
        QTest::newRow("Delete during a run leaves the work list alone")
            << true << QStringList{"big.bin~", "c.bin"} << QStringList{} << "" << "delete"
            << QStringList{"変換終了"} << kTimed << QStringList{} << QStringList{"big_E.txt", "c_E.txt"} << QStringList{};
        // The run fails before converting, keeps its entry, and the field with the bad path gets
        // the focus, as checked near the end of runs().
        QTest::newRow("missing destination folder")
            << true << QStringList{"a.bin"} << QStringList{} << "gone/" << ""
            << QStringList{"指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。"}
            << kFailed << QStringList{"a.bin"} << QStringList{} << QStringList{"a_E.txt"};
    }

    // Prepares the files by their marks, drops them on the window, sets the destination, presses
    // the button and then compares everything the row names. The steps before the press must keep
    // this order, since some files have to exist for the drop and be gone for the run.
    void runs() {
        QFETCH(bool, convert);
        QFETCH(QStringList, files);
        QFETCH(QStringList, answers);
        QFETCH(QString, dest);
        QFETCH(QString, press);
        QFETCH(QStringList, shown);
        QFETCH(QString, caption);
        QFETCH(QStringList, left);
        QFETCH(QStringList, made);
        QFETCH(QStringList, notMade);

        std::deque<MsgAnswer> script;
        for (const QString& a : answers) script.push_back(answerOf(a));
        WindowFixture f(script);
        std::map<std::string, std::string> originals;
        QStringList paths, vanish;
        QString missingPath;
        for (QString entry : files) {
            const QChar mark = entry.back();
            // The mark is the last character and is cut off before the name is used: "big.bin~"
            // becomes big.bin with 1 << 20 = 1048576 bytes, while the other files get 3000.
            const bool marked = QString("*~-").contains(mark);
            if (marked) entry.chop(1);
            const std::string name = entry.toStdString();
            const std::string bytes = contentOf(name, mark == '~' ? (1u << 20) : 3000);
            // The content is kept here because a file marked * is converted next and its original
            // is gone by the time a restore is compared.
            originals[name] = bytes;
            std::string path = f.make(name, bytes);
            // Converts the file directly through the engine with its own silent surface, so no
            // message reaches the window under test. From here on the path is that of the result:
            // x.bin gives x_E.txt.
            if (mark == '*') {
                ScriptedSurface quiet;
                NoArchivers none;
                RecordOptions standard(f.options);
                EngineContext ctx{quiet, none, standard, defaultTempFolder()};
                ConvertNormal(ctx, path, kSameFolder, true, false);
                path = f.dir.file(entry.section('.', 0, 0).toStdString() + "_E.txt");
            }
            paths << QString::fromStdString(path);
            if (mark == '-') {
                vanish << QString::fromStdString(path);
                missingPath = QString::fromStdString(path);
            }
        }
        f.drop(paths);
        // Deleted only after the drop, so that the files are in the list and found missing when
        // the run starts.
        for (const QString& p : vanish) std::filesystem::remove(p.toStdString());
        if (!dest.isEmpty()) {
            // "gone/" is entered as the destination like the others but never created.
            if (dest != "gone/") f.make(dest.toStdString());
            f.find<QCheckBox>("chkPDisp")->click();
            f.find<QLineEdit>("txtFileDisp")->setText(QString::fromStdString(f.dir.file(dest.toStdString())));
        }
        // Drops the texts from the preparation, so that only messages from the press on are
        // compared.
        f.messages.clear();

        // The button that starts a run is also the one that stops it, so the same pointer serves
        // for both presses.
        QPushButton* own = f.button(convert ? "cmdEnc" : "cmdDec");
        bool sawRunState = false;
        if (!press.isEmpty()) {
            // The zero timer is set before the press and fires when the run first handles events.
            // The rows that use it start with a 1 MiB file, so the run is still under way.
            QTimer::singleShot(0, f.w.get(), [&] {
                sawRunState = own->text() == "中止" && own->toolTip() == "いつでも中止できます。" &&
                              !f.button(convert ? "cmdDec" : "cmdEnc")->isEnabled() &&
                              !f.find<QCheckBox>("chkPDisp")->isEnabled();
                if (press == "close") return void(f.w->close());
                if (press == "delete") {
                    // NoUpdate moves the current row without touching the selection. The loop then
                    // selects every entry, so that Delete is aimed at the whole list.
                    f.list()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
                    for (int i = 0; i < f.list()->count(); ++i) f.list()->item(i)->setSelected(true);
                    return QTest::keyClick(f.list(), Qt::Key_Delete);
                }
                // Reached for both kinds of stop. Only the row with the empty destination clears
                // the field before pressing.
                if (press != "stop") f.find<QLineEdit>("txtFileDisp")->setText("");
                QTest::mouseClick(own, Qt::LeftButton);
            });
        }
        // The run takes place inside this click, including the timer's work, so the results can be
        // compared right after it.
        QTest::mouseClick(own, Qt::LeftButton);

        QStringList expected;
        for (QString s : shown) expected << s.replace("$", missingPath);
        QCOMPARE(qlist(f.messages.texts()), expected);
        QVERIFY2(QRegularExpression(caption).match(f.w->windowTitle()).hasMatch(), qPrintable(f.w->windowTitle()));
        QCOMPARE(f.names(), left);
        // Shows that the timer really met a running window. If it had fired at another time, the
        // row would not have tested its press.
        if (!press.isEmpty()) QVERIFY(sawRunState);
        QCOMPARE(f.w->isVisible(), press != "close");
        for (const QString& out : made) {
            const std::string path = f.dir.file(out.toStdString());
            QVERIFY2(std::filesystem::exists(path), qPrintable(out));
            // Restored files carry their original names, so the kept content can be looked up by
            // them. For a conversion only the existence of the output is checked.
            if (!convert) QCOMPARE(readAll(path), originals[out.toStdString()]);
        }
        for (const QString& out : notMade) QVERIFY2(!std::filesystem::exists(f.dir.file(out.toStdString())), qPrintable(out));
        if (dest == "gone/") {
            auto* box = f.find<QLineEdit>("txtFileDisp");
            QCOMPARE(f.w->focusWidget(), static_cast<QWidget*>(box));
            // The whole path is selected, so typing replaces it.
            QCOMPARE(box->selectedText(), box->text());
        }
        // The end of a run clears the scroll width; a stop then removes the
        // stopped entry, which fits it to the rest again.
        int extent = 0;
        if (f.w->windowTitle() == "ホワリン-中止されました。") {
            QString widest;
            // Finds the widest entry still listed. After the stop rows that is c.bin, and the
            // extent must be its text width plus 3. After any other run it is 0.
            for (const QString& e : f.entries()) widest = f.list()->textWidth(e) > f.list()->textWidth(widest) ? e : widest;
            extent = f.list()->textWidth(widest) + 3;
        }
        QCOMPARE(f.list()->horizontalExtent(), extent);
        f.checkIdle();
    }

    // A compressed conversion with the built-in TAR archiver: while it packs,
    // the window repaints and answers, its run controls in their running
    // state; 中止 pressed then stops the packing and leaves only the input.
    void packingKeepsTheWindowAnswering() {
        // The one scripted answer is for the stop question, the only question this run should ask.
        WindowFixture f({MsgAnswer::Yes});
        f.options.pblnOptNormalDec = false;
        f.options.pblnOptCmpDec = true;
        f.options.pintChkSelectCmp = 1;
        f.options.pstrCmbKindCmp = "TAR32.DLL";
        TempDir temp;
        const QByteArray savedTemp = qgetenv("TEMP");
        // Points temporary files to a scratch folder of their own, so that leftovers of a stopped
        // packing can be counted at the end.
        qputenv("TEMP", QByteArray::fromStdString(temp.folder()));
        std::string text;
        // Makes at least 24 << 20 = 25165824 bytes, enough for packing to last several timer
        // ticks. The numbers jump about: i = 1 gives word7919, i = 2 gives word15838, and i = 13
        // gives 102947 % 100003, so word2944.
        for (long long i = 0; text.size() < (24u << 20); ++i) text += "word" + std::to_string(i * 7919 % 100003) + " ";
        const std::string input = f.make("big.txt", text);
        f.w->AddFilesToList({input});

        auto* enc = f.button("cmdEnc");
        auto* dec = f.button("cmdDec");
        int ticks = 0;
        QString encText;
        // Both start as the opposite of what is expected, so the checks fail if the timer never
        // gets to its third tick.
        bool encEnabled = false, decEnabled = true;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            // Only ticks that see the packing caption count. The third one notes the buttons and
            // presses stop, and later ones do nothing, so stop is pressed just once.
            if (f.w->windowTitle() != "TARで圧縮中・・・" || ++ticks != 3) return;
            encText = enc->text();
            encEnabled = enc->isEnabled();
            decEnabled = dec->isEnabled();
            QTest::mouseClick(enc, Qt::LeftButton);
        });
        timer.start(1);
        enc->click();
        timer.stop();
        // TEMP is put back before the checks, because a failed check leaves the function at once.
        qputenv("TEMP", savedTemp);

        QVERIFY(ticks >= 3);  // timers ran while it packed
        QCOMPARE(encText, QString("中止"));
        QVERIFY(encEnabled);
        QVERIFY(!decEnabled);
        QCOMPARE(qlist(f.messages.texts()), (QStringList{kStop, "中止されました。"}));
        // The input must be the only file in the folder, so neither an archive nor a partial
        // output is left beside it.
        QCOMPARE(f.dir.names(), std::vector<std::string>{"big.txt"});
        QCOMPARE(readAll(input), text);
        int left = 0;
        // Only regular files count as leftovers. An empty folder may remain.
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path()))
            left += e.is_regular_file() ? 1 : 0;
        QCOMPARE(left, 0);
        QCOMPARE(enc->text(), QString("変換(&E)"));  // idle again
    }
};

QTEST_MAIN(RunsTest)
#include "runs_test.moc"
