// How the engine reaches archivers for compressed conversion and restoration.
// The engine owns this interface; the archiver bridge implements it.
#pragma once

#include <cstdint>
#include <string>

#include "extraction_rules.h"
#include "user_surface.h"

namespace howa {

// Compression kind codes.
inline constexpr int32_t kCmpCab = 0;
inline constexpr int32_t kCmpLzh = 1;
inline constexpr int32_t kCmpGz = 2;
inline constexpr int32_t kCmpNoneAvailable = 6;
inline constexpr int32_t kCmpAuto = 7;
inline constexpr int32_t kCmpNoneChosen = 8;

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

    // Extracts the whole archive into destFolder, or raises errExtract or a
    // missing-archiver error (after telling the user through ui where the
    // archive cannot be handled at all). No extracted name replaces a file
    // that rules keep (nor the archive itself): errSameFile, before anything
    // is written. A confirmed stop returns with ui.cancelRequested() true,
    // the entry being written removed.
    virtual void meltArchive(UserSurface& ui, const std::string& archivePath, const std::string& destFolder,
                             bool showDialog, ExtractionRules& rules) = 0;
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
