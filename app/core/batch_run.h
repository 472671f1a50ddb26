// The Convert and Restore runs over the work list: a check phase that drops
// what cannot be handled, then each file in turn through the engine. Written
// once for every front end; the window and the command line drive it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/archiver_port.h"
#include "engine/conversion.h"
#include "engine/user_surface.h"
#include "file_list.h"
#include "show_err_msg.h"

namespace howa {

struct RunRequest {
    bool specifyDestination = false;  // "出力先指定"
    std::string destinationText;      // the output folder box
    bool deleteInput = false;         // "変換後元ファイルを削除"
    bool showProgress = true;         // "表示しない" not ticked
};

enum class RunResult { Finished, Stopped, Failed };

// What a front end does at the edges of a run.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Buttons back to their idle captions, option boxes enabled, progress 0.
    virtual void EnableRunControls() = 0;
    // The run has ended, just before the message that says how: the number
    // of the error that ended a failed run (errSilent when the user chose to
    // go no further), 0 otherwise.
    virtual void runEnding(RunResult /*result*/, int32_t /*number*/) {}
};

// The checks of a press before a run starts: an empty list and an empty
// destination are refused with their messages. True when the run may start.
bool runMayStart(UserSurface& ui, const FileList& list, const RunRequest& request);

class BatchRun {
public:
    BatchRun(UserSurface& ui, FileList& list, RunHost& host, ArchiverPort& archivers, const ConversionOptions& options,
             std::string tempFolder, std::string contactAddress);

    RunResult ConvertList(const RunRequest& request);
    RunResult RestoreList(const RunRequest& request);

    // Number of the error that ended the last run (errSilent included), 0 if none.
    int32_t lastError() const { return lastError_; }
    // Its description, and the listed file being checked or processed when
    // it came ("" when it concerned no single file, as a missing destination).
    const std::string& lastErrorText() const { return lastErrorText_; }
    const std::string& lastErrorFile() const { return lastErrorFile_; }

private:
    RunResult run(bool convert, const RunRequest& request);
    // The check phase, from the end of the list: a file no longer there
    // leaves it (dropMissing asks whether to go on), and so does one
    // already converted when converting, or not converted when restoring,
    // which is returned. current is the file being checked.
    std::vector<std::string> checkList(bool convert, std::string& current);
    void dropMissing(int n, const std::string& path);
    // Names the files the check took off the list and asks whether to go on.
    void tellRejected(bool convert, const std::vector<std::string>& rejected);
    // The ends of a run: the caption, the host's controls, the message.
    RunResult finished(bool convert, int64_t startTime);
    RunResult stopped();  // the file stopped at leaves the list too
    RunResult failed(const CaughtError& error, const std::string& file);

    UserSurface& ui_;
    FileList& list_;
    RunHost& host_;
    ArchiverPort& archivers_;
    const ConversionOptions& options_;
    std::string tempFolder_;
    std::string contact_;
    int32_t lastError_ = 0;
    std::string lastErrorText_, lastErrorFile_;
};

}  // namespace howa
