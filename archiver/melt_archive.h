// Archive kind by extension and check function, and the extraction of a whole
// archive through the matching archiver.
#pragma once

#include <cstdint>
#include <string>

#include "archiver.h"
#include "engine/user_surface.h"
#include "probe.h"

namespace howa {

// Archive kind codes.
inline constexpr int32_t kArcCab = 0;
inline constexpr int32_t kArcLzh = 1;
inline constexpr int32_t kArcTar = 2;
inline constexpr int32_t kArcZip = 3;
inline constexpr int32_t kArcGca = 4;
inline constexpr int32_t kArcRar = 5;
inline constexpr int32_t kArcUnknown = 8;

// The archiver's dialog on the user's surface, opened at its first entry and
// closed when the call is over, failed or not.
class SurfaceDialog : public ArchiverDialog {
public:
    SurfaceDialog(UserSurface& ui, const std::string& archive) : ui_(ui), archive_(archive) {}
    ~SurfaceDialog() override {
        if (open_) ui_.archiverDialogClose();
    }
    void entry(const std::string& name, int percent) override {
        if (!open_) ui_.archiverDialogOpen(archive_);
        open_ = true;
        ui_.archiverDialogEntry(name, percent);
    }

private:
    UserSurface& ui_;
    std::string archive_;
    bool open_ = false;
};

// Refuses (errUnsafeArchivePath) a path that cannot cross the archiver's
// command line: one holding a double quote, or, for an archiver that takes
// code page 932, one without a form there.
void checkCommandPath(const Archiver& archiver, const std::string& path);

// The kind of the file at path; raises the missing-archiver error of its
// extension when that archiver is absent.
int32_t flngJudArchive(const DllStateTexts& states, const ArchiverSet& archivers, const std::string& path);

// Extracts the archive into destFolder (created when missing); raises
// errExtract, the missing-archiver errors and errUnsafeArchivePath, and
// errSameFile, before anything is written, when an extracted name would
// replace the archive itself or a file that rules keep.
void MeltArchive(UserSurface& ui, const DllStateTexts& states, const ArchiverSet& archivers, intptr_t hwnd,
                 const std::string& archivePath, const std::string& destFolder, bool blnShowDlg,
                 ExtractionRules* rules = nullptr);

// How MeltArchive ends once its archiver answered result: the folder it made
// (existed false) removed after a failure, the message of an archive the
// archiver cannot read, and the errors of the answer.
void endMelt(UserSurface& ui, int32_t result, const std::string& archivePath, const std::string& destFolder,
             bool existed, const ExtractionRules& kept);

// The archiver that MeltArchive would call for archivePath (by its
// extension) when it can extract the archive while it is still written, and
// no step before the extraction would refuse it; null otherwise.
Archiver* archiverWhileWritten(const DllStateTexts& states, const ArchiverSet& archivers,
                               const std::string& archivePath, const std::string& destFolder);

}  // namespace howa
