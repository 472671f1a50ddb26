// The archiver bridge as the engine sees it.
#pragma once

#include "archiver.h"
#include "engine/archiver_port.h"
#include "probe.h"

namespace howa {

class ArchiverBridge : public ArchiverPort {
public:
    explicit ArchiverBridge(const DllStateTexts& states, ArchiverSet archivers = programArchivers(),
                            intptr_t mainWindow = 0)
        : states_(states), archivers_(std::move(archivers)), hwnd_(mainWindow) {}
    bool compressorPresent(int32_t kind) const override;
    int32_t compress(int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override;
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                     bool showDialog, ExtractionRules& rules) override;

private:
    const DllStateTexts& states_;
    ArchiverSet archivers_;
    intptr_t hwnd_;
};

}  // namespace howa
