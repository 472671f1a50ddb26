// howa-cli: the conversion engine for scripts and terminals. It runs the same
// file checks and batch runs as the window, with the same messages.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/add_files.h"
#include "app/core/batch_run.h"
#include "app/core/record_options.h"
#include "app/core/show_err_msg.h"
#include "archiver/bridge.h"
#include "archiver/probe.h"
#include "arguments.h"
#include "extract_command.h"
#include "full_path.h"
#include "howa_version.h"
#include "held_archive.h"
#include "engine/cleanup.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/head.h"
#include "settings/options_record.h"
#include "terminal_surface.h"
#include "wildcards.h"

namespace howa::cli {
namespace {

// 130 is 128 + 2, the number of SIGINT, so a stop confirmed at the prompt looks to a shell like a
// program ended by Ctrl-C.
constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2, kExitStopped = 130;

// Stands in for the window in a batch run. There are no controls to enable, so that call only sets
// the progress to 0, which wipes the bar. The surface is held by reference and must outlive this
// object.
class NoControls : public RunHost {
public:
    explicit NoControls(UserSurface& ui) : ui_(ui) {}
    void EnableRunControls() override { ui_.setProgress(0); }

private:
    UserSurface& ui_;
};

// The two decode flags are always opposites. With "auto" the kind text keeps its default and the
// select flag is 0.
OptionsRecord optionsFor(const Arguments& args) {
    OptionsRecord record;
    record.pblnOptCmpDec = args.compressed;
    record.pblnOptNormalDec = !args.compressed;
    if (args.format == "auto") {
        record.pintChkSelectCmp = 0;
    } else {
        const DllStateTexts& s = dllStates();
        record.pintChkSelectCmp = 1;
        // A format that is neither "cab" nor "lzh" takes the tar text, so a new format name needs
        // its own arm here.
        record.pstrCmbKindCmp = args.format == "cab" ? s.gstrVerCab : args.format == "lzh" ? s.gstrVerUnlha : s.gstrVerTar;
    }
    return record;
}

// What a script needs besides the message: the file the error concerns, its
// details, and every file that was left as it was.
void reportUnfinished(const BatchRun& run, RunResult result, const PathList& list) {
    // Only a failure that is not errSilent has its file named. This flag also decides below
    // whether that file is left out of the unprocessed ones.
    const bool named = result == RunResult::Failed && run.lastError() != errSilent;
    if (named) {
        if (!run.lastErrorFile().empty()) std::cerr << "howa: 対象ファイル: " << run.lastErrorFile() << '\n';
        if (!run.lastErrorText().empty()) std::cerr << "howa: 詳細: " << run.lastErrorText() << '\n';
    }
    if (result == RunResult::Finished) return;
    // The file named above failed; every other one still listed (a declined
    // question's included) was left as it was.
    for (int i = 0; i < list.count(); ++i)
        if (!named || list.at(i) != run.lastErrorFile())
            std::cerr << "howa: 未処理のファイル: " << list.at(i) << '\n';
    std::cerr << std::flush;
}

int runBatch(const Arguments& args) {
    installInterruptHandler();
    // Declared before the run, so destroyed after it: the destructor calls noteRunEnded, which on
    // Windows lets a waiting console close go on. That must not happen while the run still has
    // partial output to remove.
    TerminalSurface ui(args.yes, args.quiet);
    PathList list;
    std::vector<std::string> paths;
    for (const auto& f : args.files) paths.push_back(fullPath(f));
    AddFilesToList(paths, list, ui);
    // Adding stops at a missing file, whose message names none: say which,
    // and which files were not taken because of it.
    for (const std::string& p : paths) {
        bool listed = false;
        // A path counts as listed only on an exact text match, so the comparison uses the same
        // full forms that were given to AddFilesToList.
        for (int i = 0; i < list.count() && !listed; ++i) listed = list.at(i) == p;
        if (listed) continue;
        Lookup kind = lookupPath(p);
        // A path that was not listed but is an empty file gets no line here.
        if (kind == Lookup::Missing) std::cerr << "howa: 見つからないファイル: " << p << '\n';
        else if (kind == Lookup::Other) std::cerr << "howa: 対象ファイル: " << p << '\n';
        else if (kind == Lookup::File && fileSize(p) > 0) std::cerr << "howa: 未処理のファイル: " << p << '\n';
    }

    RunRequest request;
    request.specifyDestination = !args.dest.empty();
    request.destinationText = args.dest.empty() ? std::string() : fullPath(args.dest);
    request.deleteInput = args.deleteInput;
    request.showProgress = !args.quiet;
    // A refusal here ends with 1 before any BatchRun exists.
    if (!runMayStart(ui, list, request)) return kExitError;

    OptionsRecord record = optionsFor(args);
    RecordOptions options(record);
    LazyArchiverBridge archivers;
    NoControls host(ui);
    BatchRun run(ui, list, host, archivers, options, defaultTempFolder(), kDefaultContactAddress);
    RunResult result = args.command == Command::Convert ? run.ConvertList(request) : run.RestoreList(request);
    reportUnfinished(run, result, list);
    // The signal is tested first because a termination also raises the interrupt flag and can end
    // the run as Stopped. SIGTERM, number 15, gives 143 here instead of 130.
    if (terminationSignal() != 0) return 128 + terminationSignal();
    if (result == RunResult::Stopped) return kExitStopped;
    // A run that finished but showed an Exclamation message still returns 1, so a script notices
    // the warning.
    if (result == RunResult::Failed || ui.warned()) return kExitError;
    return kExitOk;
}

int runInfo(const Arguments& args) {
    // Quiet, so no progress bar can mix with the rows on the terminal.
    TerminalSurface ui(false, true);
    int status = kExitOk;
    for (const std::string& path : args.files) {
        try {
            clsManageHowaHead head;
            head.pstrSetFileName(path);
            ConvertedKind kind = head.fudtJudHowaFile();
            std::string ext = head.fstrGetExtension();
            // Each row has five fields split by tabs. The path is shown as given, not in its full
            // form, and is escaped because a tab in a name would add a sixth field.
            std::cout << escapedField(path) << '\t' << kindName(kind) << '\t' << head.flngGetFileSize() << '\t'
                      << escapedField(ext) << '\t' << heldArchiveKind(kind, ext) << '\n';
        } catch (const HowaError& e) {
            // Rows already written go out before the message on stderr, which keeps the two in
            // order when both reach one terminal.
            std::cout << std::flush;
            ShowErrMsg(ui, e.number(), e.description());
            std::cerr << "howa: 対象ファイル: " << path << std::endl;
            status = kExitError;
        }
    }
    if (!(std::cout << std::flush)) {
        std::cerr << "howa: 結果を標準出力に書き込めませんでした。" << std::endl;
        status = kExitError;
    }
    return status;
}

// The probe's six state texts, one a line, in the version window's order;
// a library that is there but unusable gets a line on stderr saying why.
int runArchivers() {
    for (const std::string& text : stateTextsInWindowOrder(dllStates())) std::cout << text << '\n';
    std::cout << std::flush;
    // Load problems go to stderr only and leave the exit code at 0.
    for (const std::string& problem : archiverLoadProblems(programArchivers())) std::cerr << problem << '\n';
    return kExitOk;
}

}  // namespace
}  // namespace howa::cli

int main(int argc, char** argv) {
    using namespace howa::cli;
    // Must come before any output: on Windows it replaces the buffers of both output streams, and
    // the usage text below already needs them.
    prepareConsole();
    std::vector<std::string> argList = programArguments(argc, argv);
    Arguments args;
    std::string error;
    if (!parseArguments(argList, args, error)) {
        std::cerr << "howa-cli: " << error << "\n\n" << usageText();
        return kExitUsage;
    }
    std::string unmatched;
    // Expansion follows parsing, so only file arguments are expanded, not options or the --dest
    // value. One pattern without a match ends the program before any file is touched.
    args.files = expandWildcards(args.files, unmatched);
    if (!unmatched.empty()) {
        std::cerr << "howa-cli: 一致するファイルがありません: " << unmatched << '\n';
        return kExitUsage;
    }
    switch (args.command) {
    case Command::Help:
        std::cout << "ホワリン: ファイルを空白テキストに変換し、元に戻します。\n\n" << usageText();
        return kExitOk;
    case Command::Version:
        std::cout << "howa-cli (ホワリン) Version " HOWA_VERSION "\n";
        return kExitOk;
    case Command::Info:
        return runInfo(args);
    case Command::Extract:
        return runExtract(args);
    case Command::Archivers:
        return runArchivers();
    case Command::Convert:
    case Command::Restore:
        return runBatch(args);
    }
    return kExitUsage;
}
