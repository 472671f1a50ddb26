// The work list's rules, once for every window toolkit: the entries, the
// duplicate mark, removing the selection, the mouse rules of the pop-up menu
// and a horizontal scroll width that fits the widest entry. The list box of
// a toolkit is the view: it shows the entries and keeps the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "file_list.h"

namespace howa {

// What the rules ask of the list box.
class ListBoxView {
public:
    virtual ~ListBoxView() = default;
    virtual void insertEntry(const std::string& text) = 0;  // after the last one
    virtual void removeEntry(int index) = 0;
    // Drawn width of a text in the list's font, in pixels.
    virtual int textWidth(const std::string& text) const = 0;
    // The scroll width in pixels (0: no horizontal scrolling).
    virtual void setHorizontalExtent(int pixels) = 0;
    // The current (focus) entry, -1 for none; setting it leaves the selection.
    virtual int currentEntry() const = 0;
    virtual void setCurrentEntry(int index) = 0;
    virtual bool isSelected(int index) const = 0;
    virtual void setSelected(int index, bool selected) = 0;
    virtual int selectedCount() const = 0;
    virtual void repaintEntries() {}
};

class FileListRules : public FileList {
public:
    explicit FileListRules(ListBoxView& view) : view_(view) {}

    // FileList
    int count() const override { return static_cast<int>(entries_.size()); }
    std::string at(int index) const override;
    void append(const std::string& path) override;
    void RemoveListItem(int index) override;
    void markDuplicate(int index) override;
    void considerWidth(const std::string& path) override;
    void applyWidth() override;
    void repaint() override { view_.repaintEntries(); }

    // "選択項目を削除" and the Delete key: only when there is a current entry.
    void removeSelected();
    // "全て選択": the current entry stays where it is.
    void selectAll();
    // Left button over no entry: no current entry, nothing selected.
    void leftDownOnBlank();
    // Right button over an entry (-1: over none). True when the pop-up menu
    // is to open: the entry is then current and selected, and it replaces the
    // selection unless two or more entries were selected.
    bool rightDownOn(int index);

    // The end of a run gives up the horizontal scroll range.
    void clearExtent();
    int horizontalExtent() const { return extent_; }
    // The widest entry seen (after a removal: the widest remaining).
    const std::string& longestItem() const { return longest_; }

    // Entries may be removed by the user (not while a run works on them).
    void setUserRemovals(bool allowed) { userRemovals_ = allowed; }
    bool userRemovals() const { return userRemovals_; }

private:
    // Widths of the entries, widest last; among equal widths the later entry
    // is taken, as the walk from the last entry up that only takes a strictly
    // wider one would take it. Each change costs O(log n), not a measuring
    // walk over the list.
    struct Width {
        int width;
        uint64_t order;  // entries keep their order of arrival
        std::string text;
        bool operator<(const Width& o) const { return width != o.width ? width < o.width : order < o.order; }
    };
    struct Entry {
        std::string text;
        int width;
        uint64_t order;
    };
    void removeEntry(int index);
    void fitToRemaining();
    void setExtent(int pixels);

    ListBoxView& view_;
    std::vector<Entry> entries_;
    std::multiset<Width> widths_;
    uint64_t nextOrder_ = 0;
    std::string longest_;
    int longestWidth_ = 0;
    int extent_ = 0;
    bool userRemovals_ = true;
};

}  // namespace howa
