// lstFile: the work list as a native list box with extended selection. It is
// the list every run and the file checks work on, keeps its horizontal
// scroll width fitted to the widest entry, takes files dropped from Explorer
// and answers the mouse and the Delete key as the list's rules say.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/file_list.h"

namespace howa::win32 {

class FileListBox : public FileList {
public:
    // Creates the list box as a child of parent.
    void create(HWND parent, int id);
    HWND hwnd() const { return hwnd_; }
    void setFont(HFONT font);

    // FileList
    int count() const override;
    std::string at(int index) const override;
    void append(const std::string& path) override;
    void RemoveListItem(int index) override;
    void markDuplicate(int index) override;
    void considerWidth(const std::string& path) override;
    void applyWidth() override;
    void repaint() override;

    // "選択項目を削除" and the Delete key: only with a current entry.
    void removeSelected();
    // "全て選択": the current entry stays.
    void selectAll();
    // The current (focus) entry, -1 for none.
    int currentEntry() const { return current_; }
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const;
    const std::string& longestItem() const { return longest_; }
    // Entries may be removed by the user (not while a run works on them).
    void setUserRemovals(bool allowed) { userRemovals_ = allowed; }

    // Paths dropped onto the list, in their order.
    std::function<void(const std::vector<std::string>&)> onDrop;
    // A right click on an entry asks for the pop-up menu at this screen point.
    std::function<void(POINT)> onPopup;

    // Called by the parent for LBN_SELCHANGE: the caret is the current entry.
    void selectionChanged();

private:
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp);
    void dropped(HDROP drop);
    // -1 when the screen point is over no entry.
    int entryAt(POINT screen) const;
    int widthOf(const std::string& text) const;
    void fitToWidest();

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    int current_ = -1;
    std::string longest_;
    bool userRemovals_ = true;
};

}  // namespace howa::win32
