// The archivers of the page: gzip, LZH and CAB written and read with what
// runs in the page (our LZH encoder, deflate and inflate of the page's zlib
// port), for the compressed mode's one-file archives.
#pragma once

#include "engine/archiver_port.h"

namespace howa::web {

class PageArchivers : public ArchiverPort {
public:
    bool compressorPresent(int32_t kind) const override { return kind == kCmpCab || kind == kCmpLzh || kind == kCmpGz; }
    int32_t compress(UserSurface& ui, int32_t kind, const std::string& archivePath, const std::string& folder,
                     const std::string& fileName) override;
    // Extracts the archive's files into destFolder, each one under its
    // stored name (code page 932 names decoded); errExtract when the archive
    // is damaged or of no kind the page reads.
    void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder, bool showDialog,
                     ExtractionRules& rules) override;
};

}  // namespace howa::web
