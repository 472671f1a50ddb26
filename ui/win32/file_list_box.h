// lstFile: the native list box with extended selection under the shared
// file list rules. It shows the entries, keeps the selection and the current
// entry, measures texts in its font, takes files dropped from Explorer and
// hands the mouse and the Delete key to the rules.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/file_list_rules.h"

namespace howa::win32 {

class FileListBox : public ListBoxView {
public:
    FileListBox() : rules_(*this) {}

    // Creates the list box as a child of parent.
    void create(HWND parent, int id);
    HWND hwnd() const { return hwnd_; }
    void setFont(HFONT font);
    // The work list every run and the file checks use.
    FileListRules& rules() { return rules_; }

    // ListBoxView
    void insertEntry(const std::string& text) override;
    void removeEntry(int index) override;
    int textWidth(const std::string& text) const override;
    void setHorizontalExtent(int pixels) override;
    int currentEntry() const override { return current_; }
    void setCurrentEntry(int index) override;
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;
    int selectedCount() const override;
    void repaintEntries() override { UpdateWindow(hwnd_); }

    int horizontalExtent() const;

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

    FileListRules rules_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    int current_ = -1;
};

}  // namespace howa::win32
