/*
 * Carries a conversion or restore run over the work list, from the checks to the closing message.
 * ConvertList and RestoreList share run, which first lets checkList thin out the list, then
 * settles the destination and works on the front entry until the counted files are done. Errors
 * raised in these steps, a user's refusal to go on included, are caught in run and end in failed;
 * a cancel request ends in stopped. runMayStart is a separate check for the caller to make
 * beforehand.
 */
#include "batch_run.h"

#include <chrono>
#include <vector>

#include "add_files.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/head.h"
#include "engine/naming.h"
#include "show_err_msg.h"

namespace howa {
namespace {

int64_t nowMs() {
    using namespace std::chrono;
    // The steady clock is not moved by changes to the system time, but its epoch is arbitrary, so
    // only the difference between two readings means anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The folder the outputs go to; one the user named must exist.
std::string destinationOf(const RunRequest& request) {
    if (!request.specifyDestination) return kSameFolder;
    if (lookupPath(request.destinationText) == Lookup::Missing)
        raise(errPathNotFound, request.destinationText + ": 出力先がありません。");
    return request.destinationText;
}

}  // namespace

bool runMayStart(UserSurface& ui, const FileList& list, const RunRequest& request) {
    if (list.count() == 0 || list.at(0).empty()) {
        ui.message("リストにファイルを追加してください。", MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // Only emptiness is tested here; whether the folder exists is tested by destinationOf once the
    // run is under way.
    if (request.specifyDestination && request.destinationText.empty()) {
        ui.message("出力先を入力してください。", MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// The references are kept, not copied, so the surface, list, host, archivers and options must
// outlive this object.
BatchRun::BatchRun(UserSurface& ui, FileList& list, RunHost& host, ArchiverPort& archivers,
                   const ConversionOptions& options, std::string tempFolder, std::string contactAddress)
    : ui_(ui), list_(list), host_(host), archivers_(archivers), options_(options),
      tempFolder_(std::move(tempFolder)), contact_(std::move(contactAddress)) {}

RunResult BatchRun::ConvertList(const RunRequest& request) { return run(true, request); }
RunResult BatchRun::RestoreList(const RunRequest& request) { return run(false, request); }

RunResult BatchRun::run(bool convert, const RunRequest& request) {
    lastError_ = 0;
    lastErrorText_.clear();
    lastErrorFile_.clear();
    std::string current;
    CaughtError error{};
    try {
        ui_.setCaption("ホワリン-ファイルチェック中・・・");
        const std::vector<std::string> rejected = checkList(convert, current);
        // From here until the first file is taken up an error concerns no single file, so failed
        // must not be handed the last one checked.
        current.clear();
        ui_.setCaption("ホワリン-ファイルチェック終了");
        if (!rejected.empty()) tellRejected(convert, rejected);
        const std::string destination = destinationOf(request);
        const int64_t startTime = nowMs();

        EngineContext ctx{ui_, archivers_, options_, TempArea::privateUnder(tempFolder_)};
        const int total = list_.count();
        for (int k = 0; k < total; ++k) {
            // The front entry is taken each time because a finished file is removed below: three
            // files mean index 0 three times. When an error comes, that removal is not reached and
            // the failing file stays in the list.
            std::string path = list_.at(0);
            current = path;
            if (convert) {
                ConvertFile(ctx, path, destination, request.deleteInput, request.showProgress);
            } else {
                clsManageHowaHead head;
                head.pstrSetFileName(path);
                RestoreFile(ctx, path, destination, request.deleteInput, request.showProgress, head.fudtJudHowaFile());
            }
            if (ui_.cancelRequested()) return stopped();
            list_.RemoveListItem(0);
            list_.repaint();
        }
        return finished(convert, startTime);
    } catch (...) {
        // The exception is read while it is still active; failed runs after the handler, when
        // unwinding has already destroyed ctx.
        error = currentError();
    }
    return failed(error, current);
}

std::vector<std::string> BatchRun::checkList(bool convert, std::string& current) {
    std::vector<std::string> rejected;
    clsManageHowaHead head;
    // Going down from the end keeps the indices still to come valid after a removal. It also means
    // that rejected holds the files in reverse list order.
    for (int n = list_.count() - 1; n >= 0; --n) {
        std::string path = list_.at(n);
        current = path;
        if (!isPlainFile(path)) {
            dropMissing(n, path);
            continue;
        }
        head.pstrSetFileName(path);
        bool converted = head.fudtJudHowaFile() != ckNotConverted;
        // Equal flags mean the file does not fit the run: already converted when converting (true,
        // true) or not converted when restoring (false, false).
        if (converted == convert) {
            rejected.push_back(path);
            list_.RemoveListItem(n);
        } else if (convert) {
            // A name the conversion could not give back ends the run
            // here, before any file is written.
            refuseUnconvertibleName(options_, archivers_, path);
        }
    }
    return rejected;
}

void BatchRun::dropMissing(int n, const std::string& path) {
    ui_.message("復元対象のファイル\r\n" + path + "\r\nは指定された場所に存在しません。", MsgButtons::Ok,
                MsgIcon::Exclamation);
    list_.RemoveListItem(n);
    if (list_.count() == 0) raise(errSilent);
    if (ui_.message("続行しますか？", MsgButtons::YesNo, MsgIcon::Information) != MsgAnswer::Yes) raise(errSilent);
}

void BatchRun::tellRejected(bool convert, const std::vector<std::string>& rejected) {
    std::string text = convert ? "このファイルは既にホワリンによって変換されています。"
                               : "このファイルはホワリンによって変換されたファイルではありません。";
    text += "\r\n\r\nエラーファイル名・・・\r\n";
    for (const auto& path : rejected) text += shownName(path) + "\r\n";
    ui_.message(text, MsgButtons::Ok, MsgIcon::Exclamation);
    if (list_.count() == 0) raise(errSilent);
    if (ui_.message("続行しますか？", MsgButtons::OkCancel, MsgIcon::Information) != MsgAnswer::Ok) raise(errSilent);
}

RunResult BatchRun::finished(bool convert, int64_t startTime) {
    ui_.setCaption("ホワリン-" + std::to_string(nowMs() - startTime));
    host_.EnableRunControls();
    host_.runEnding(RunResult::Finished, 0);
    ui_.message(convert ? "変換終了" : "復元終了", MsgButtons::Ok, MsgIcon::Information);
    return RunResult::Finished;
}

RunResult BatchRun::stopped() {
    // run does not clear the request itself, so one left set would end a next run on this surface
    // after its first file.
    ui_.setCancelRequested(false);
    host_.EnableRunControls();
    list_.RemoveListItem(0);
    list_.repaint();
    ui_.setCaption("ホワリン-中止されました。");
    host_.runEnding(RunResult::Stopped, 0);
    ui_.message("中止されました。", MsgButtons::Ok, MsgIcon::Exclamation);
    return RunResult::Stopped;
}

RunResult BatchRun::failed(const CaughtError& error, const std::string& file) {
    lastError_ = error.number;
    lastErrorText_ = error.description;
    lastErrorFile_ = file;
    host_.EnableRunControls();
    ui_.setCaption("ホワリン-エラー発生");
    host_.runEnding(RunResult::Failed, error.number);
    ShowErrMsg(ui_, error.number, error.description, contact_);
    return RunResult::Failed;
}

}  // namespace howa
