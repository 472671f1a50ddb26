// The archiver bridge as the engine sees it.
#pragma once

#include <optional>

#include "archiver.h"
#include "engine/archiver_port.h"
#include "probe.h"

namespace howa {

// Answers the port from one set of archivers and the probe's texts about them. Presence is read
// from the texts while packing takes the pointers, so both must describe the same archivers.
class ArchiverBridge : public ArchiverPort {
public:
    // states is kept by reference and must outlive the bridge; a temporary passed here would
    // dangle. The set is moved in, and the bridge shares ownership of its archivers.
    explicit ArchiverBridge(const DllStateTexts& states, ArchiverSet archivers = programArchivers(),
                            intptr_t mainWindow = 0)
        : states_(states), archivers_(std::move(archivers)), hwnd_(mainWindow) {}
    bool compressorPresent(int32_t kind) const override;
    int32_t compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override;
    bool packerFollowable(int32_t kind) const override;
    // Falls back to ordinary packing when packerFollowable is false for the kind; follow then
    // receives nothing, so ask that first.
    int32_t compressFollowed(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                             const std::string& fileName, FollowedArchive& follow) override;
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                     bool showDialog, ExtractionRules& rules) override;
    bool meltsWhileWritten(const std::string& archivePath, const std::string& destFolder) const override;
    // Null when no archiver can read this archive while it is being written, the case in which
    // meltsWhileWritten answers false.
    std::unique_ptr<MeltingJob> startMelting(GrowingFile& growing, const std::string& partialPath,
                                             const std::string& archivePath, const std::string& destFolder,
                                             bool showDialog, ExtractionRules& rules) override;

private:
    Archiver* packerOf(int32_t kind) const;
    // The common path of compress and compressFollowed; a null follow means nobody reads the
    // archive while it grows.
    int32_t pack(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                 const std::string& fileName, FollowedArchive* follow);

    const DllStateTexts& states_;
    ArchiverSet archivers_;
    // The window handle handed to each command as its owner; 0 unless the constructor was given
    // one.
    intptr_t hwnd_;
};

// The program's own archivers, probed (and their libraries loaded) only at
// the first call: a run that never packs or extracts does without them.
class LazyArchiverBridge : public ArchiverPort {
public:
    // Even this plain query creates the bridge, and with it runs the probe, as every other call
    // here does.
    bool compressorPresent(int32_t kind) const override { return bridge().compressorPresent(kind); }
    int32_t compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override {
        return bridge().compress(ui, kind, archivePath, folder, fileName);
    }
    bool packerFollowable(int32_t kind) const override { return bridge().packerFollowable(kind); }
    int32_t compressFollowed(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                             const std::string& fileName, FollowedArchive& follow) override {
        return bridge().compressFollowed(ui, kind, archivePath, folder, fileName, follow);
    }
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                     bool showDialog, ExtractionRules& rules) override {
        bridge().meltArchive(ui, archivePath, destFolder, showDialog, rules);
    }
    bool meltsWhileWritten(const std::string& archivePath, const std::string& destFolder) const override {
        return bridge().meltsWhileWritten(archivePath, destFolder);
    }
    std::unique_ptr<MeltingJob> startMelting(GrowingFile& growing, const std::string& partialPath,
                                             const std::string& archivePath, const std::string& destFolder,
                                             bool showDialog, ExtractionRules& rules) override {
        return bridge().startMelting(growing, partialPath, archivePath, destFolder, showDialog, rules);
    }

private:
    // Creates the bridge at the first call, with the default archivers and a window handle of 0,
    // and returns that same one afterwards. If the creation throws, the optional stays empty and
    // the next call tries again. Nothing here locks, so the first call has to be over before a
    // second thread calls in.
    ArchiverBridge& bridge() const {
        if (!bridge_) bridge_.emplace(dllStates());
        return *bridge_;
    }
    // Mutable because the const queries may be the ones that create it.
    mutable std::optional<ArchiverBridge> bridge_;
};

}  // namespace howa
