// The same archivers, packing first and encoding after: nothing offers to be
// followed while it packs, so a conversion takes the sequential way.
#pragma once

#include <string>

#include "engine/archiver_port.h"

namespace howa::test {

class Sequential : public ArchiverPort {
public:
    explicit Sequential(ArchiverPort& real) : real_(real) {}
    bool compressorPresent(int32_t kind) const override { return real_.compressorPresent(kind); }
    int32_t compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override {
        return real_.compress(ui, kind, archivePath, folder, fileName);
    }
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder, bool showDialog,
                     ExtractionRules& rules) override {
        real_.meltArchive(ui, archivePath, destFolder, showDialog, rules);
    }

private:
    ArchiverPort& real_;
};

}  // namespace howa::test
