// What every built-in archiver shares: the version answer, the check through
// libarchive, and the reading of command lines into extraction or packing.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "archiver/archiver.h"
#include "command_args.h"
#include "follow_extract.h"
#include "safe_extract.h"

namespace howa::builtin {

// The version every built-in archiver answers (1.00).
inline constexpr int16_t kBuiltinVersion = 100;

class BuiltinArchiver : public Archiver {
public:
    int16_t Version() override { return kBuiltinVersion; }
    bool runsOnWorker() const override { return true; }
    int32_t Check(const std::string& path, int32_t mode) override;
    // Never throws: any failure is a nonzero answer, as from a library.
    int32_t Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) override;
    // Never throws either.
    int32_t extractWritten(GrowingFile& growing, InputFile& partial, const std::string& archivePath,
                           const std::string& dest, bool showDialog) override;

protected:
    virtual ReaderSetup readerSetup() const = 0;
    // The command word (and switch) that extracts a whole archive.
    virtual bool extractsWith(const CommandArgs& args) const = 0;
    virtual bool packsWith(const CommandArgs&) const { return false; }
    virtual int32_t extract(const MeltArgs& args);
    // The archive while it is written (args name it as it will be once
    // whole), with the answers of Check and extract: an archive of one file
    // at the top, as this program packs, is extracted as it comes, any
    // other once whole.
    virtual int32_t extractFollowing(FollowStream& in, const MeltArgs& args);
    // What extract hands its entries to (nothing when no dialog is wanted).
    std::function<void(const std::string&, int)> entryListener();
    virtual int32_t pack(const PackArgs&, const CommandArgs&) { return 1; }

    // The command line did not forbid the dialog ("-i", "-n", "--display-dialog=0").
    bool dialogWanted_ = false;
};

// Makes work the one of the command running on this thread (what
// workGoesOn reports to and answers from), until the scope ends.
class WorkScope {
public:
    explicit WorkScope(ArchiverWork* work);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

// For the block loops of a command: tells the caller the share done (when
// total is known) and false once the caller asked to stop, upon which the
// loop fails as on a write error and its partial file goes.
bool workGoesOn(int64_t done, int64_t total);

// The archive the running packing command publishes its growth into (null
// when nobody follows it).
FollowedArchive* followedPacking();
// Publishes that everything written to out so far is readable (flushing it
// first); nothing when nobody follows.
void publishWritten(std::FILE* out);

// TAR32: gzip packing and plain gzip archives, with zlib alone; tar archives
// (and anything else) it leaves to makeTarReader32's, loaded with
// libarchive at the first such call.
std::shared_ptr<Archiver> makeTar32();

// The archivers read through libarchive and libgcab (libhowa_archives.so):
// UNLHA32, CAB32, UNZIP32, UNRAR32, and TAR32's reading of any archive it
// takes (a plain gzip included).
std::shared_ptr<Archiver> makeUnlha32();
std::shared_ptr<Archiver> makeCab32();
std::shared_ptr<Archiver> makeTarReader32();
std::shared_ptr<Archiver> makeUnzip32();
std::shared_ptr<Archiver> makeUnrar32();

// A new partial file beside path (made exclusively, mode 0600, no link
// followed), for writing a file that appears under its name only once
// complete; temp receives its path. Null when none can be made.
std::FILE* openPartialBeside(const std::string& path, std::string& temp);
// Renames temp over path (0), or removes temp (1).
int32_t commitTemp(const std::string& temp, const std::string& path);

}  // namespace howa::builtin
