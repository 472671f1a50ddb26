/*
 * Finds the archiver for a file by its extension and that archiver's own check, then extracts with
 * it. One table ties each extension to its probe text, archiver, error and kind, and all lookups
 * go through it. MeltArchive judges the file, makes the destination folder, runs the command under
 * the extraction rules and leaves the result to endMelt(), which tidies up and turns it into
 * messages and errors. archiverWhileWritten() makes a similar choice for an archive still being
 * written, but answers null where MeltArchive would raise.
 */
#include "melt_archive.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/cp932.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "manage_cmp_melt.h"
#include "worker_call.h"

namespace howa {
namespace {

// The two pointers to members let one constant table serve whichever DllStateTexts and ArchiverSet
// a call passes in.
struct KindRow {
    const char* extension;
    const std::string DllStateTexts::*state;
    const char* dllName;
    int32_t missingError;
    std::shared_ptr<Archiver> ArchiverSet::*archiver;
    int32_t kind;
};

// Extensions must be in lower case, since they are compared with a lowered one. Rows that share a
// kind, as tar and gz do, must name the same archiver and error, because archiverOf() stops at the
// first row of a kind.
const KindRow kRows[] = {
    {"cab", &DllStateTexts::gstrVerCab, "CAB32.DLL", errNoCab32, &ArchiverSet::cab, kArcCab},
    {"lzh", &DllStateTexts::gstrVerUnlha, "UNLHA32.DLL", errNoUnlha32, &ArchiverSet::unlha, kArcLzh},
    {"tar", &DllStateTexts::gstrVerTar, "TAR32.DLL", errNoTar32, &ArchiverSet::tar, kArcTar},
    {"gz", &DllStateTexts::gstrVerTar, "TAR32.DLL", errNoTar32, &ArchiverSet::tar, kArcTar},
    {"zip", &DllStateTexts::gstrVerUnzip, "UNZIP32.DLL", errNoUnzip32, &ArchiverSet::unzip, kArcZip},
    {"rar", &DllStateTexts::gstrVerUnrar, "UNRAR32.DLL", errNoUnrar32, &ArchiverSet::unrar, kArcRar},
    {"gca", &DllStateTexts::gstrVerUngca, "UnGCA32.DLL", errNoUngca32, &ArchiverSet::ungca, kArcGca},
};

// The archiver of a kind; one the probe saw but that is gone now fails like a
// library that cannot be loaded.
Archiver& archiverOf(const ArchiverSet& set, int32_t kind) {
    for (const KindRow& row : kRows)
        if (row.kind == kind) {
            if (Archiver* a = (set.*row.archiver).get()) return *a;
            raise(row.missingError);
        }
    // Reached only for a kind that no row holds.
    raise(errExtract);
}

// The rules an archiver follows during one call.
class RulesScope {
public:
    // The rules must outlive this object. The destructor takes them away again even when the call
    // throws, so the archiver is not left with a pointer to rules that are gone.
    RulesScope(Archiver& archiver, ExtractionRules& rules) : archiver_(archiver) { archiver_.setRules(&rules); }
    ~RulesScope() { archiver_.setRules(nullptr); }
    RulesScope(const RulesScope&) = delete;
    RulesScope& operator=(const RulesScope&) = delete;

private:
    Archiver& archiver_;
};

}  // namespace

// The extraction lines put paths between double quotes, so a quote inside a path would end it
// early and the rest would be read as further arguments. The code page matters only to archivers
// that ask for it.
void checkCommandPath(const Archiver& archiver, const std::string& path) {
    if (path.find('"') != std::string::npos)
        raise(errUnsafeArchivePath, path + ": パス名に「\"」が含まれています。");
    if (archiver.needsCp932() && !cp932::fromUtf8(path))
        raise(errUnsafeArchivePath, path + ": パス名にShift_JISで表せない文字が含まれています。");
}

namespace {

// The kind of the file; every path in alsoChecked must cross the same
// archiver's command line later and is refused before the check is called.
int32_t judge(const DllStateTexts& states, const ArchiverSet& archivers, const std::string& path,
              const std::string* alsoChecked) {
    // A FIFO or a device would hang or feed the reader forever.
    const Lookup found = lookupPath(path);
    if (found == Lookup::Other) raise(errNotPlainFile, path + ": 通常のファイルではありません。");
    // A file that cannot be read is no unknown kind: the system says why.
    if (found == Lookup::File) InputFile probe(path);
    std::string ext = fstrFindExtension(path);
    // The character is taken as unsigned because tolower() is undefined for negative values, which
    // the bytes of non-ASCII UTF-8 text can be in a plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const KindRow& row : kRows) {
        if (ext != row.extension) continue;
        // Tested before the archiver is touched, so an absent library raises its own error instead
        // of passing for an unknown kind.
        if (states.*row.state == absentText(row.dllName)) raise(row.missingError);
        Archiver& archiver = archiverOf(archivers, row.kind);
        checkCommandPath(archiver, path);
        if (alsoChecked) checkCommandPath(archiver, *alsoChecked);
        // Only an answer of 1 accepts the file. The first row with the extension decides, so a
        // file whose content does not fit its name is unknown and no other archiver is tried.
        return archiver.Check(path, 0) == 1 ? row.kind : kArcUnknown;
    }
    return kArcUnknown;
}

}  // namespace

int32_t flngJudArchive(const DllStateTexts& states, const ArchiverSet& archivers, const std::string& path) {
    // Judging alone has no destination, so only the archive's path is checked.
    return judge(states, archivers, path, nullptr);
}

void MeltArchive(UserSurface& ui, const DllStateTexts& states, const ArchiverSet& archivers, intptr_t hwnd,
                 const std::string& archivePath, const std::string& destFolder, bool blnShowDlg,
                 ExtractionRules* rules) {
    // The destination is checked together with the archive, so a path the command line cannot
    // carry is refused before any folder is made.
    int32_t kind = judge(states, archivers, archivePath, &destFolder);
    if (kind == kArcUnknown) {
        ui.message("このファイルは解凍できません。", MsgButtons::Ok, MsgIcon::Exclamation);
        raise(errExtract, archivePath);
    }
    Archiver& archiver = archiverOf(archivers, kind);
    // Stands in when the caller passes no rules, so the archive's own path is kept either way.
    ExtractionRules own;
    ExtractionRules& kept = rules ? *rules : own;
    kept.keep(archivePath);
    // The archivers are handed a folder that may not exist yet.
    std::error_code ec;
    // Must be asked before the folder is made; afterwards the answer would be yes each time and
    // endMelt() could not tell a new folder from an old one.
    const bool existed = std::filesystem::exists(fsPath(destFolder), ec);
    std::filesystem::create_directories(fsPath(destFolder), ec);
    if (ec) raiseFileError(ec.value(), FileOp::Write, destFolder);

    SurfaceDialog dialog(ui, archivePath);
    // Declared after the rules it refers to, so it is destroyed before them and the archiver lets
    // go of them first.
    RulesScope scope(archiver, kept);
    const int32_t result = runArchiverCommand(ui, archiver, &dialog, [&]() -> int32_t {
        switch (kind) {
        case kArcCab: return flngMeltCab(archiver, hwnd, archivePath, destFolder, blnShowDlg);
        case kArcLzh: return flngMeltLzh(archiver, hwnd, archivePath, destFolder, blnShowDlg);
        case kArcTar: return flngMeltTar(archiver, hwnd, archivePath, destFolder, blnShowDlg);
        case kArcZip: return flngMeltZip(archiver, hwnd, archivePath, destFolder);
        case kArcGca: return flngMeltGca(archiver, hwnd, archivePath, destFolder);
        case kArcRar: return flngMeltRar(archiver, hwnd, archivePath, destFolder);
        }
        // A kind without a case gives a nonzero result, which endMelt() treats as a failure.
        return 1;
    });
    endMelt(ui, result, archivePath, destFolder, existed, kept);
}

// Also called by the job that extracts a growing archive, so both ways end alike. It returns
// normally after a cancel, even when the result is a failure, so the caller has to ask the surface
// whether the user stopped it.
void endMelt(UserSurface& ui, int32_t result, const std::string& archivePath, const std::string& destFolder,
             bool existed, const ExtractionRules& kept) {
    // A folder made for a failed extraction goes again when nothing is in it.
    std::error_code ec;
    // Runs before the cancel test, so a stopped extraction tidies up too. remove() takes only an
    // empty folder, and its error is ignored. Only the last folder goes: if C:\a\b was made anew,
    // b is removed and a stays.
    if (result != 0 && !existed) std::filesystem::remove(fsPath(destFolder), ec);
    if (ui.cancelRequested()) return;  // stopped: the caller tells the user
    if (result == kNotThisKindResult) {
        ui.message("このファイルは解凍できません。", MsgButtons::Ok, MsgIcon::Exclamation);
        raise(errExtract, archivePath);
    }
    // The special results come before the general test for nonzero, which would otherwise swallow
    // them. The clash path is read from the rules, so these must be the same ones the archiver ran
    // under.
    if (result == kUnsafeEntryResult) raise(errUnsafeEntry, archivePath);
    if (result == kKeptFileResult)
        raise(errSameFile, kept.clashPath() + ": 書庫から取り出すファイルがこのファイルを置き換えるため、何も書き込みませんでした。");
    if (result != 0) raise(errExtract, archivePath);
}

// Null means that the archive has to be extracted once it is whole. The caller owns nothing: the
// pointer belongs to the archiver set and is good only while the set keeps that archiver.
Archiver* archiverWhileWritten(const DllStateTexts& states, const ArchiverSet& archivers,
                               const std::string& archivePath, const std::string& destFolder) {
    std::string ext = fstrFindExtension(archivePath);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const KindRow& row : kRows) {
        if (ext != row.extension) continue;
        // May be null when the set lacks the archiver, so the condition below tests the pointer
        // before it calls through it.
        Archiver* archiver = (archivers.*row.archiver).get();
        if (states.*row.state == absentText(row.dllName) || !archiver || !archiver->runsOnWorker() ||
            !archiver->extractsWhileWritten(archivePath))
            return nullptr;
        // A path the command line refuses is refused by MeltArchive, in its turn.
        try {
            // Both paths are tried now, so an early extraction is not started with one that
            // MeltArchive would refuse.
            checkCommandPath(*archiver, archivePath);
            checkCommandPath(*archiver, destFolder);
        } catch (const HowaError&) {
            return nullptr;
        }
        return archiver;
    }
    return nullptr;
}

}  // namespace howa
