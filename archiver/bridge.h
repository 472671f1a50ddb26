// The archiver bridge as the engine sees it.
#pragma once

#include "engine/archiver_port.h"
#include "probe.h"

namespace howa {

class ArchiverBridge : public ArchiverPort {
public:
    explicit ArchiverBridge(const DllStateTexts& states) : states_(states) {}
    bool compressorPresent(int32_t kind) const override;
    int32_t compress(int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override;
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                     bool showDialog) override;

private:
    const DllStateTexts& states_;
};

}  // namespace howa
