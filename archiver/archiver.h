// One archiver as the bridge calls it: the three functions every archiver
// library of the family offers (plus the LZH one's cursor switch). An archiver
// is either built in (archiver/builtin/) or, on Windows, a loaded library.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/archiver_port.h"
#include "engine/extraction_rules.h"
#include "engine/growing_file.h"
#include "engine/paths.h"

namespace howa {

// An archiver's own progress dialog, as the one who called it shows it: one
// call per entry with the share of the archive done so far.
class ArchiverDialog {
public:
    virtual ~ArchiverDialog() = default;
    virtual void entry(const std::string& name, int percent) = 0;
};

// What a caller on another thread sees of a running command and how it
// stops it: the share of the work done (0..100), and a stop the archiver
// answers within a block by failing and removing what it had begun.
struct ArchiverWork {
    std::atomic<int> percent{0};
    std::atomic<bool> stop{false};
    // A packing command publishes its archive here while writing it.
    FollowedArchive* follow = nullptr;
};

class Archiver {
public:
    virtual ~Archiver() = default;

    // Version times 100 (120 is 1.20). May throw when the archiver cannot be
    // reached at all; the probe then records it as absent.
    virtual int16_t Version() = 0;
    // 1 when the archiver can open the file as an archive; mode is always 0.
    virtual int32_t Check(const std::string& path, int32_t mode) = 0;
    // Runs a command line; 0 is success. What it writes into outbuf is never read.
    virtual int32_t Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) = 0;
    // Only the LZH archiver does something with it.
    virtual void UnlhaSetCursorMode(bool) {}

    // How the command lines for this archiver spell their paths: a loaded
    // Windows library wants Windows separators and code page 932 text; the
    // built-in archivers take the native form.
    virtual PathStyle commandPathStyle() const { return nativePathStyle(); }
    virtual bool needsCp932() const { return false; }

    // Where the archiver shows its dialog while a command that does not forbid
    // one runs (a loaded library draws its own and ignores this).
    void setDialog(ArchiverDialog* dialog) { dialog_ = dialog; }

    // A command may run on a worker thread while the caller keeps its window
    // answering. A loaded library draws its dialogs on the caller's thread
    // and stays there.
    virtual bool runsOnWorker() const { return false; }
    // Its packing publishes the archive's growth (ArchiverWork::follow).
    virtual bool publishesPacking() const { return false; }
    void setWork(ArchiverWork* work) { work_ = work; }

    // What an extraction must leave alone and the bits its files take, for
    // the calls that follow (null: none). A loaded library cannot be told
    // and ignores them.
    void setRules(ExtractionRules* rules) { rules_ = rules; }

    // The archiver can extract an archive of this name while another thread
    // still writes it (a loaded library needs the whole file).
    virtual bool extractsWhileWritten(const std::string& /*archivePath*/) const { return false; }
    // Extracts into dest the archive that partial reads (opened before the
    // writer could rename it to archivePath) as far as growing says it is
    // written, with the answers of Check and of the extraction command; see
    // kNotThisKindResult. Runs where a command runs, with its work and rules.
    virtual int32_t extractWritten(GrowingFile& /*growing*/, InputFile& /*partial*/,
                                   const std::string& /*archivePath*/, const std::string& /*dest*/,
                                   bool /*showDialog*/) {
        return 1;
    }

protected:
    ArchiverDialog* dialog_ = nullptr;
    ArchiverWork* work_ = nullptr;
    ExtractionRules* rules_ = nullptr;
};

// Answer of a built-in archiver whose archive holds an entry that would land
// outside the destination folder (or a device file); the bridge reports it
// as such rather than as a plain extraction failure.
inline constexpr int32_t kUnsafeEntryResult = 0x8C01;
// Answer of a built-in archiver when an entry would replace a file the
// rules keep (see Archiver::setRules); nothing is written then.
inline constexpr int32_t kKeptFileResult = 0x8C02;

// Answer of extractWritten when the archive is none the archiver reads, as
// Check would have said of the whole file.
inline constexpr int32_t kNotThisKindResult = 0x8C03;

// The six archivers of the program; a null one is absent.
struct ArchiverSet {
    std::shared_ptr<Archiver> unlha, cab, tar, unzip, ungca, unrar;
};

// The archivers built into this program.
ArchiverSet builtInArchivers();

}  // namespace howa
