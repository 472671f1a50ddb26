// Where one run keeps its temporary archives: a private folder made when
// first needed and removed, with all in it, when the run ends.
#pragma once

#include <string>

namespace howa {

class TempArea {
public:
    // A folder of the caller's, used as it is and left in place.
    TempArea(std::string folder);  // NOLINT: a folder text stands for its area
    // A private folder to be made inside base (TEMP) at the first folder().
    static TempArea privateUnder(std::string base);
    ~TempArea();
    TempArea(TempArea&& other) noexcept;
    TempArea& operator=(TempArea&&) = delete;
    TempArea(const TempArea&) = delete;

    // The folder, ending in the separator; raises the file error of the base
    // when the private folder cannot be made.
    const std::string& folder();
    // Removes the private folder now (the destructor does it too).
    void removeNow();

private:
    TempArea() = default;
    std::string base_, folder_;
    bool owned_ = false;
    int cleanupSlot_ = -1;
};

}  // namespace howa
