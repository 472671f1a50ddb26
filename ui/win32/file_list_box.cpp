#include "file_list_box.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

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
    SetWindowSubclass(hwnd_, &FileListBox::subclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void FileListBox::setFont(HFONT font) {
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

int FileListBox::count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }

std::string FileListBox::at(int index) const {
    const LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return utf8(text);
}

void FileListBox::append(const std::string& path) {
    if (count() >= kMaxListEntries) return;  // the entries already listed stay usable
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(path).c_str()));
}

void FileListBox::RemoveListItem(int index) {
    SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (current_ == index) current_ = -1;
    else if (current_ > index) --current_;
    fitToWidest();
}

void FileListBox::markDuplicate(int index) {
    if (current_ >= 0) SendMessageW(hwnd_, LB_SETSEL, FALSE, current_);
    SendMessageW(hwnd_, LB_SETSEL, TRUE, index);
    SendMessageW(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    current_ = index;
}

void FileListBox::considerWidth(const std::string& path) {
    if (widthOf(path) > widthOf(longest_)) longest_ = path;
}

void FileListBox::applyWidth() { setHorizontalExtent(widthOf(longest_) + 3); }

void FileListBox::repaint() { UpdateWindow(hwnd_); }

void FileListBox::removeSelected() {
    if (!userRemovals_ || current_ < 0 || at(current_).empty()) return;
    std::string widest;
    int widestWidth = 0;
    for (int i = count() - 1; i >= 0; --i) {
        if (SendMessageW(hwnd_, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
            SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
            continue;
        }
        const std::string text = at(i);
        const int w = widthOf(text);
        if (w > widestWidth) {
            widest = text;
            widestWidth = w;
        }
    }
    current_ = -1;
    longest_ = widest;
    setHorizontalExtent(widestWidth + 3);
}

void FileListBox::selectAll() { SendMessageW(hwnd_, LB_SETSEL, TRUE, -1); }

void FileListBox::setHorizontalExtent(int pixels) {
    SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(pixels), 0);
}

int FileListBox::horizontalExtent() const {
    return static_cast<int>(SendMessageW(hwnd_, LB_GETHORIZONTALEXTENT, 0, 0));
}

void FileListBox::selectionChanged() {
    const LRESULT caret = SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0);
    current_ = caret == LB_ERR || count() == 0 ? -1 : static_cast<int>(caret);
}

int FileListBox::widthOf(const std::string& text) const {
    if (text.empty()) return 0;
    const std::wstring w = wide(text);
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size.cx;
}

void FileListBox::fitToWidest() {
    // From the last entry up, a strictly wider one replaces the one taken.
    std::string widest;
    int widestWidth = 0;
    for (int i = count() - 1; i >= 0; --i) {
        const std::string text = at(i);
        const int w = widthOf(text);
        if (w > widestWidth) {
            widest = text;
            widestWidth = w;
        }
    }
    longest_ = widest;
    setHorizontalExtent(widestWidth + 3);
}

int FileListBox::entryAt(POINT screen) const {
    POINT client = screen;
    ScreenToClient(hwnd_, &client);
    const LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    if (HIWORD(r) != 0 || count() == 0) return -1;
    return LOWORD(r);
}

void FileListBox::dropped(HDROP drop) {
    std::vector<std::string> paths;
    const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(utf8(path));
    }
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
            removeSelected();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        POINT at;
        GetCursorPos(&at);
        if (entryAt(at) < 0) {
            // Below the entries: no current entry, nothing selected.
            SendMessageW(hwnd_, LB_SETSEL, FALSE, -1);
            current_ = -1;
            SetFocus(hwnd_);
            return 0;
        }
        break;
    }
    case WM_RBUTTONDOWN: {
        POINT at;
        GetCursorPos(&at);
        const int index = entryAt(at);
        if (index < 0) return 0;
        // Fewer than two selected: the clicked entry replaces the selection.
        if (SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0) < 2 && current_ >= 0)
            SendMessageW(hwnd_, LB_SETSEL, FALSE, current_);
        SendMessageW(hwnd_, LB_SETSEL, TRUE, index);
        SendMessageW(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
        current_ = index;
        if (onPopup) onPopup(at);
        return 0;
    }
    default: break;
    }
    return DefSubclassProc(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK FileListBox::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<FileListBox*>(data);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &FileListBox::subclassProc, 1);
        self->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    return self->onMessage(msg, wp, lp);
}

}  // namespace howa::win32
