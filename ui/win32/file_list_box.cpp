/*
 * Joins a native list box to the shared file list rules: the rules call the view methods, which
 * become list box messages, and a subclass procedure catches input before the control does.
 * Delete, blank clicks and right clicks go to the rules, dropped paths to onDrop and pop-up
 * requests to onPopup. The current entry is kept in current_ beside the control's own caret, so
 * removals and selection changes must update it. create comes before any method that sends to the
 * window.
 */
#include "file_list_box.h"

#include <commctrl.h>

#include "wide_text.h"

namespace howa::win32 {

void FileListBox::create(HWND parent, int id) {
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                                LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    // Files dropped from Explorer, also from a process of another integrity
    // level onto this one when it runs elevated.
    DragAcceptFiles(hwnd_, TRUE);
    ChangeWindowMessageFilterEx(hwnd_, WM_DROPFILES, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(hwnd_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(hwnd_, 0x0049 /* WM_COPYGLOBALDATA */, MSGFLT_ALLOW, nullptr);
    // The window keeps this pointer until WM_NCDESTROY, so the object must stay at its address for
    // as long as the window lives.
    SetWindowSubclass(hwnd_, &FileListBox::subclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void FileListBox::setFont(HFONT font) {
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The style has no LBS_SORT, so the text goes to the end and the control's indexes follow the
// order of insertion.
void FileListBox::insertEntry(const std::string& text) {
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(text).c_str()));
}

void FileListBox::removeEntry(int index) {
    SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // Keeps current_ on the same entry: with 5 current, removing 2 makes it 4, removing 5 makes it
    // -1, and removing 7 leaves it.
    if (current_ == index) current_ = -1;
    else if (current_ > index) --current_;
}

int FileListBox::textWidth(const std::string& text) const {
    if (text.empty()) return 0;
    const std::wstring w = wide(text);
    HDC dc = GetDC(hwnd_);
    // A window's DC does not start with the control's font, so it is selected for measuring and
    // the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size.cx;
}

void FileListBox::setHorizontalExtent(int pixels) {
    SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(pixels), 0);
}

int FileListBox::horizontalExtent() const {
    return static_cast<int>(SendMessageW(hwnd_, LB_GETHORIZONTALEXTENT, 0, 0));
}

void FileListBox::setCurrentEntry(int index) {
    current_ = index;
    // FALSE scrolls until the entry is fully visible. With -1 only current_ changes and the caret
    // stays.
    if (index >= 0) SendMessageW(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}

bool FileListBox::isSelected(int index) const {
    // LB_GETSEL answers LB_ERR, which is negative, for a bad index; that counts as not selected.
    return SendMessageW(hwnd_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void FileListBox::setSelected(int index, bool selected) {
    // Here the state is the WPARAM and the index the LPARAM, the reverse of what the other index
    // messages suggest.
    SendMessageW(hwnd_, LB_SETSEL, selected ? TRUE : FALSE, index);
}

int FileListBox::selectedCount() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0)); }

void FileListBox::selectionChanged() {
    const LRESULT caret = SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0);
    // The count is checked too, so an empty list gives -1 whatever caret the control reports.
    current_ = caret == LB_ERR || rules_.count() == 0 ? -1 : static_cast<int>(caret);
}

int FileListBox::entryAt(POINT screen) const {
    POINT client = screen;
    ScreenToClient(hwnd_, &client);
    const LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // The low word names the nearest entry even for a point outside; a nonzero high word marks
    // that case.
    if (HIWORD(r) != 0 || rules_.count() == 0) return -1;
    return LOWORD(r);
}

void FileListBox::dropped(HDROP drop) {
    std::vector<std::string> paths;
    const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        // The length comes without the closing NUL: a path of 20 characters needs a buffer of 21
        // and is then cut back to 20.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(utf8(path));
    }
    // The paths are copied by now, so the drop handle is freed before the handler runs, however
    // long that takes.
    DragFinish(drop);
    if (onDrop) onDrop(paths);
}

LRESULT FileListBox::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DROPFILES:
        dropped(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_DELETE) {
            rules_.removeSelected();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        // The pointer's place now, not the message's.
        POINT at;
        GetCursorPos(&at);
        if (entryAt(at) < 0) {
            rules_.leftDownOnBlank();
            // The control does not see this click, so the focus it would have taken is set by
            // hand.
            SetFocus(hwnd_);
            return 0;
        }
        break;
    }
    case WM_RBUTTONDOWN: {
        POINT at;
        GetCursorPos(&at);
        // Over no entry the rules receive -1. Their answer decides whether the menu is asked for,
        // and the control's own handling is skipped either way.
        if (rules_.rightDownOn(entryAt(at)) && onPopup) onPopup(at);
        return 0;
    }
    default: break;
    }
    return DefSubclassProc(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK FileListBox::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<FileListBox*>(data);
    // The last message of the window: the subclass comes off and hwnd_ is cleared, so the rest
    // goes on with the hwnd parameter rather than through onMessage.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &FileListBox::subclassProc, 1);
        self->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    return self->onMessage(msg, wp, lp);
}

}  // namespace howa::win32
