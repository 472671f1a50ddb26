/*
 * Creates native Win32 controls for the kinds a design names, and reads or sets their state.
 * classOf maps a kind to a window class and its styles, and makeControl adds the styles that
 * depend on tab order, grouping and enabling. The remaining functions work on existing handles,
 * with box states held as 0, 1 or 2.
 */
#include "design_controls.h"

#include "wide_text.h"

namespace howa::win32 {
namespace {

struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

ControlClass classOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::OptionButton: return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case ControlKind::CommandButton: return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::ColourButton: return {L"BUTTON", BS_OWNERDRAW, 0};
    case ControlKind::TextBox: return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::Label:
    case ControlKind::WrappingLabel: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    // A white surface (the progress bar draws on it).
    case ControlKind::PictureBox: return {L"STATIC", SS_WHITERECT | WS_CLIPCHILDREN, 0};
    case ControlKind::Frame: return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::ListBox: break;
    }
    // A list box gets a plain static control here, not a list.
    return {L"STATIC", 0, 0};
}

}  // namespace

HWND makeControl(HWND parent, int id, ControlKind kind, const char* caption, bool tabStop, bool enabled,
                 bool opensGroup) {
    const ControlClass c = classOf(kind);
    DWORD style = WS_CHILD | WS_VISIBLE | c.style;
    // Within a group of option buttons the arrow keys move, Tab leaves.
    if (tabStop && (kind != ControlKind::OptionButton || opensGroup)) style |= WS_TABSTOP;
    // The style starts a new group, which runs until the next control that carries it.
    if (opensGroup) style |= WS_GROUP;
    if (!enabled) style |= WS_DISABLED;
    // Created one pixel in size at the origin, so the caller has to place it. For a child window
    // the menu argument carries the control's id.
    return CreateWindowExW(c.exStyle, c.name, wide(caption).c_str(), style, 0, 0, 1, 1, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

int boxValue(HWND box) {
    switch (SendMessageW(box, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 0;
    }
}

void setBoxValue(HWND box, int value) {
    // A two-state box cannot show the grey state, so it is made three-state first; it stays so
    // when 0 or 1 is set later.
    if (value == 2) SendMessageW(box, BM_SETSTYLE, BS_AUTO3STATE, TRUE);
    SendMessageW(box, BM_SETCHECK, value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
}

SIZE textSize(HWND control, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(control);
    // A fresh DC holds the system font, so the text would be measured in the wrong one; the old
    // font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

std::string windowText(HWND control) {
    // One extra place for the terminating null: "abc" needs 4, GetWindowTextW returns 3, and the
    // string is cut to that.
    std::wstring w(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(control, w.data(), static_cast<int>(w.size()))));
    return utf8(w);
}

}  // namespace howa::win32
