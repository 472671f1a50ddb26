// The work list of a run as the batch run and the file checks see it. The
// window's list box and the command line's argument list implement it.
#pragma once

#include <string>
#include <vector>

namespace howa {

class FileList {
public:
    virtual ~FileList() = default;
    virtual int count() const = 0;
    virtual std::string at(int index) const = 0;
    virtual void append(const std::string& path) = 0;
    // Removes one entry and re-fits the list's scroll width.
    virtual void RemoveListItem(int index) = 0;
    // A duplicate was offered: the current entry is deselected, index becomes
    // current and selected.
    virtual void markDuplicate(int /*index*/) {}
    // A path that was offered: the widest one sets the scroll width.
    virtual void considerWidth(const std::string& /*path*/) {}
    virtual void applyWidth() {}
    virtual void repaint() {}
};

// A list kept in memory alone, for the fronts without a list box (the
// command line's arguments, the page's one file).
class PathList : public FileList {
public:
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string at(int index) const override {
        return index >= 0 && index < count() ? paths_[static_cast<size_t>(index)] : std::string();
    }
    void append(const std::string& path) override { paths_.push_back(path); }
    void RemoveListItem(int index) override { paths_.erase(paths_.begin() + index); }

private:
    std::vector<std::string> paths_;
};

// Entries are addressed by a 16-bit index.
inline constexpr int kMaxListEntries = 32767;

}  // namespace howa
