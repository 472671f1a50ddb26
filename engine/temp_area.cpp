/*
 * Makes the private folder on the first folder() call, notes it for cleanup and deletes it in
 * removeNow(), which the destructor also runs.
 */
#include "temp_area.h"

#include <filesystem>

#include "cleanup.h"
#include "file_io.h"

namespace howa {

TempArea::TempArea(std::string folder) : folder_(std::move(folder)) {}

TempArea TempArea::privateUnder(std::string base) {
    TempArea area;
    area.base_ = std::move(base);
    area.owned_ = true;
    return area;
}

TempArea::TempArea(TempArea&& other) noexcept
    : base_(std::move(other.base_)), folder_(std::move(other.folder_)), owned_(other.owned_),
      cleanupSlot_(other.cleanupSlot_) {
    // The moved-from object lets go, so its destructor cannot delete the folder now held here.
    other.owned_ = false;
    other.folder_.clear();
    other.cleanupSlot_ = -1;
}

TempArea::~TempArea() { removeNow(); }

const std::string& TempArea::folder() {
    if (owned_ && folder_.empty()) {
        folder_ = makePrivateFolder(base_);
        cleanupSlot_ = noteCleanup(folder_, true);
    }
    return folder_;
}

void TempArea::removeNow() {
    if (!owned_ || folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(fsPath(folder_), ec);
    forgetCleanup(cleanupSlot_);
    cleanupSlot_ = -1;
    // Empty again, so a repeated call does nothing and folder() would make a new one.
    folder_.clear();
}

}  // namespace howa
