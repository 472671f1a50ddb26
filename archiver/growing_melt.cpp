#include "growing_melt.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "engine/errors.h"
#include "engine/file_io.h"
#include "melt_archive.h"
#include "worker_call.h"

namespace howa {
namespace {

// The archiver's worker runs from the start; this thread looks at it only
// in finish(), as MeltArchive would once the archive is whole.
class GrowingMelt : public MeltingJob {
public:
    GrowingMelt(Archiver& archiver, GrowingFile& growing, std::unique_ptr<InputFile> partial,
                const std::string& archivePath, const std::string& destFolder, bool existed, bool showDialog,
                ExtractionRules& rules)
        : archiver_(archiver), growing_(growing), partial_(std::move(partial)), archive_(archivePath),
          dest_(destFolder), rules_(rules), existed_(existed) {
        archiver_.setRules(&rules_);
        worker_.emplace(archiver_, [this, showDialog]() -> int32_t {
            return archiver_.extractWritten(growing_, *partial_, archive_, dest_, showDialog);
        });
    }

    ~GrowingMelt() override {
        if (worker_) {
            // The writer gave up (or this job is dropped): the worker must
            // not wait for bytes that never come.
            growing_.abandon();
            worker_.reset();
            std::error_code ec;
            if (!existed_) std::filesystem::remove(fsPath(dest_), ec);
        }
        archiver_.setRules(nullptr);
    }

    void finish(UserSurface& ui) override {
        // Called before the writer ended, the job would wait for ever.
        if (growing_.extent().end == GrowingFile::End::Open) growing_.abandon();
        SurfaceDialog dialog(ui, archive_);
        const int32_t result = worker_->finish(ui, &dialog);
        worker_.reset();
        endMelt(ui, result, archive_, dest_, existed_, rules_);
    }

private:
    Archiver& archiver_;
    GrowingFile& growing_;
    std::unique_ptr<InputFile> partial_;
    std::string archive_, dest_;
    ExtractionRules& rules_;
    bool existed_;
    std::optional<ArchiverWorker> worker_;
};

}  // namespace

std::unique_ptr<MeltingJob> startGrowingMelt(Archiver& archiver, GrowingFile& growing, const std::string& partialPath,
                                             const std::string& archivePath, const std::string& destFolder,
                                             bool showDialog, ExtractionRules& rules) {
    // Opened here, before the writer can rename it. A file that cannot be
    // opened, or a folder that cannot be made, leaves the extraction to
    // MeltArchive once the archive is whole, which reports it in its turn.
    std::unique_ptr<InputFile> partial;
    try {
        partial = std::make_unique<InputFile>(partialPath);
    } catch (const HowaError&) {
        return nullptr;
    }
    // The archivers are handed a folder that may not exist yet.
    std::error_code ec;
    const bool existed = std::filesystem::exists(fsPath(destFolder), ec);
    std::filesystem::create_directories(fsPath(destFolder), ec);
    if (ec) return nullptr;
    rules.keep(partialPath);
    return std::make_unique<GrowingMelt>(archiver, growing, std::move(partial), archivePath, destFolder, existed,
                                         showDialog, rules);
}

}  // namespace howa
