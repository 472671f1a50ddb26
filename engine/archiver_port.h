// How the engine reaches archivers for compressed conversion and restoration.
// The engine owns this interface; the archiver bridge implements it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "extraction_rules.h"
#include "growing_file.h"
#include "user_surface.h"

namespace howa {

// Compression kind codes.
inline constexpr int32_t kCmpCab = 0;
inline constexpr int32_t kCmpLzh = 1;
inline constexpr int32_t kCmpGz = 2;
inline constexpr int32_t kCmpNoneAvailable = 6;
inline constexpr int32_t kCmpAuto = 7;
inline constexpr int32_t kCmpNoneChosen = 8;

// An extraction that began while its archive is still being written.
// Destroying it unfinished stops it and removes what it had begun.
class MeltingJob {
public:
    virtual ~MeltingJob() = default;
    // Once the archive is complete: waits for the extraction with the
    // surface answering, and ends as meltArchive would (the same errors, the
    // same stop).
    virtual void finish(UserSurface& ui) = 0;
};

// An archive being packed while the engine already encodes it. The packer
// names the file it writes before its first length and tells which of the
// bytes it published it wrote again later (a header patched at the end);
// the caller ends the lengths once compressFollowed returns, and then reads
// the archive under its own name.
class FollowedArchive {
public:
    GrowingFile lengths;

    // Packer: the archive is being written at path (before the first length).
    void writingAt(const std::string& path) {
        std::lock_guard lock(mutex_);
        path_ = path;
    }
    std::string writtenPath() {
        std::lock_guard lock(mutex_);
        return path_;
    }
    // Packer: the published bytes below end were written again.
    void rewrote(uint64_t end) {
        uint64_t now = rewrittenBelow_.load();
        while (end > now && !rewrittenBelow_.compare_exchange_weak(now, end)) {
        }
    }
    uint64_t rewrittenBelow() const { return rewrittenBelow_.load(); }
    // Packer: the share of its input it has packed (per mille; -1 unknown).
    void packed(int64_t done, int64_t total) {
        if (total > 0) inputShare_ = static_cast<int>(std::min<int64_t>(1000, std::max<int64_t>(0, done) * 1000 / total));
    }
    int inputShare() const { return inputShare_.load(); }

private:
    std::mutex mutex_;
    std::string path_;
    std::atomic<uint64_t> rewrittenBelow_{0};
    std::atomic<int> inputShare_{-1};
};

class ArchiverPort {
public:
    virtual ~ArchiverPort() = default;

    // The probe found the archiver of a compression kind (0 CAB, 1 LZH, 2 TAR).
    virtual bool compressorPresent(int32_t kind) const = 0;

    // Packs folder/fileName into archivePath with the archiver of the kind;
    // 0 is success. For LZH the cursor mode is switched off first. The
    // surface stays answering meanwhile; after a confirmed stop
    // ui.cancelRequested() is true and no archive is left.
    virtual int32_t compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                             const std::string& fileName) = 0;

    // The packer of the kind publishes its archive while writing it, so
    // that compressFollowed may be used.
    virtual bool packerFollowable(int32_t) const { return false; }
    // As compress, with the archive's growth published into follow while
    // it is written (see FollowedArchive).
    virtual int32_t compressFollowed(UserSurface& ui, int32_t kind, const std::string& archivePath,
                                     const std::string& folder, const std::string& fileName, FollowedArchive& follow) {
        (void)follow;
        return compress(ui, kind, archivePath, folder, fileName);
    }

    // Extracts the whole archive into destFolder, or raises errExtract or a
    // missing-archiver error (after telling the user through ui where the
    // archive cannot be handled at all). No extracted name replaces a file
    // that rules keep (nor the archive itself): errSameFile, before anything
    // is written. A confirmed stop returns with ui.cancelRequested() true,
    // the entry being written removed.
    virtual void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                             bool showDialog, ExtractionRules& rules) = 0;

    // True when the archive of this name (by its kind) can be extracted into
    // destFolder while it is still being written, with every error and
    // message as meltArchive has them; false sends the caller to meltArchive
    // once the archive is whole.
    virtual bool meltsWhileWritten(const std::string& /*archivePath*/, const std::string& /*destFolder*/) const {
        return false;
    }
    // Starts that extraction. partialPath names the file being written now
    // (to become archivePath when complete); growing tells how far it is
    // written. Nothing reaches the user before finish(), which must follow
    // growing's finish(); after the writer abandoned, the job is only
    // destroyed.
    virtual std::unique_ptr<MeltingJob> startMelting(GrowingFile& /*growing*/, const std::string& /*partialPath*/,
                                                     const std::string& /*archivePath*/,
                                                     const std::string& /*destFolder*/, bool /*showDialog*/,
                                                     ExtractionRules& /*rules*/) {
        return nullptr;
    }
};

// No archiver at all: automatic choice falls back to standard conversion.
class NoArchivers : public ArchiverPort {
public:
    bool compressorPresent(int32_t) const override { return false; }
    int32_t compress(UserSurface&, int32_t, const std::string&, const std::string&, const std::string&) override { return 1; }
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                     bool showDialog, ExtractionRules& rules) override;
};

}  // namespace howa
