/*
 * Keeps the entries, their order and their measured widths in step with a toolkit's list box. Each
 * entry lies in entries_ and, under the same width and order number, in widths_, so the widest is
 * found at the end of the set without measuring again. append and removeEntry change both and the
 * view together, while the selection and the current entry live in the view alone.
 */
#include "file_list_rules.h"

namespace howa {

std::string FileListRules::at(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].text : std::string();
}

void FileListRules::append(const std::string& path) {
    const int width = view_.textWidth(path);
    entries_.push_back({path, width, nextOrder_});
    widths_.insert({width, nextOrder_, path});
    ++nextOrder_;
    view_.insertEntry(path);
}

void FileListRules::removeEntry(int index) {
    const Entry& e = entries_[static_cast<size_t>(index)];
    // Only width and order are compared, so the empty text does not matter, and the unique order
    // picks this entry among equal widths. This must come before the erase from entries_, since e
    // refers into it.
    widths_.erase(widths_.find({e.width, e.order, {}}));
    entries_.erase(entries_.begin() + index);
    view_.removeEntry(index);
}

void FileListRules::fitToRemaining() {
    // The walk starts from the empty text, so an entry drawn no wider than
    // nothing is never taken.
    if (widths_.empty() || widths_.rbegin()->width <= 0) {
        longest_.clear();
        longestWidth_ = 0;
    } else {
        const Width& widest = *widths_.rbegin();
        longest_ = widest.text;
        longestWidth_ = widest.width;
    }
    applyWidth();
}

void FileListRules::RemoveListItem(int index) {
    if (index < 0 || index >= count()) return;
    removeEntry(index);
    fitToRemaining();
}

void FileListRules::markDuplicate(int index) {
    if (const int current = view_.currentEntry(); current >= 0) view_.setSelected(current, false);
    view_.setCurrentEntry(index);
    view_.setSelected(index, true);
}

void FileListRules::considerWidth(const std::string& path) {
    // A path just appended is the last entry, and its stored width saves a second measurement.
    const int width = !entries_.empty() && entries_.back().text == path ? entries_.back().width : view_.textWidth(path);
    if (width > longestWidth_) {
        longest_ = path;
        longestWidth_ = width;
    }
}

void FileListRules::applyWidth() { setExtent(longestWidth_ + 3); }

void FileListRules::clearExtent() { setExtent(0); }

void FileListRules::setExtent(int pixels) {
    extent_ = pixels;
    view_.setHorizontalExtent(pixels);
}

void FileListRules::removeSelected() {
    if (!userRemovals_) return;
    const int current = view_.currentEntry();
    if (current < 0 || at(current).empty()) return;
    // removeEntry is used instead of RemoveListItem so that the width is fitted once, after the
    // loop.
    for (int i = count() - 1; i >= 0; --i)
        if (view_.isSelected(i)) removeEntry(i);
    fitToRemaining();
}

void FileListRules::selectAll() {
    for (int i = 0; i < count(); ++i) view_.setSelected(i, true);
}

void FileListRules::leftDownOnBlank() {
    view_.setCurrentEntry(-1);
    for (int i = 0; i < count(); ++i)
        if (view_.isSelected(i)) view_.setSelected(i, false);
}

bool FileListRules::rightDownOn(int index) {
    if (index < 0 || index >= count()) return false;
    // With two or more selected, the selection stays and the clicked entry joins it.
    if (view_.selectedCount() < 2)
        if (const int current = view_.currentEntry(); current >= 0) view_.setSelected(current, false);
    view_.setCurrentEntry(index);
    view_.setSelected(index, true);
    return true;
}

}  // namespace howa
