#include "frm_about.h"

#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "archiver/about_rows.h"
#include "design_controls.h"
#include "dpi_scale.h"
#include "resource.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// The controls' ids, in the design's order (cmdOK is IDOK, so Enter and Esc press it).
constexpr int kIds[kAboutControlCount] = {IDC_LSTDLLVER,  IDC_ABOUTFRAME1, IDC_LBLTITLE,
                                          IDC_LBLVERSION, IDC_ABOUTLABEL1, IDOK};

constexpr const wchar_t* kNoLineStart = L"。、，．）」』】・ー！？),.:;!?";

// The text in lines that fit width pixels in the list's font, each but the
// first indented as the first is; a character pair of UTF-16 is not split.
std::vector<std::wstring> wrapped(HWND list, HFONT font, const std::wstring& indent, const std::wstring& text,
                                  int width) {
    std::vector<std::wstring> lines;
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE indentSize{};
    GetTextExtentPoint32W(dc, indent.c_str(), static_cast<int>(indent.size()), &indentSize);
    const int room = std::max(width - static_cast<int>(indentSize.cx), 1);
    size_t at = 0;
    while (at < text.size()) {
        int fits = 0;
        SIZE size{};
        GetTextExtentExPointW(dc, text.c_str() + at, static_cast<int>(text.size() - at), room, &fits, nullptr, &size);
        size_t n = std::max(fits, 1);
        // No line starts with a closing mark (。、）...): it stays with the
        // character before it.
        while (n > 1 && at + n < text.size() && std::wcschr(kNoLineStart, text[at + n])) --n;
        if (at + n < text.size() && IS_HIGH_SURROGATE(text[at + n - 1])) n = n > 1 ? n - 1 : n + 1;
        lines.push_back(indent + text.substr(at, n));
        at += n;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return lines;
}

}  // namespace

std::wstring FrmAbout::reasonIndent() { return L"\u3000"; }

int FrmAbout::controlId(AboutControl id) { return kIds[static_cast<size_t>(id)]; }

FrmAbout::FrmAbout(const DllStateTexts& states, std::vector<std::string> reasons, MessageLoop& loop, HWND owner)
    : states_(states), reasons_(std::move(reasons)), loop_(loop), owner_(owner) {}

FrmAbout::~FrmAbout() {
    if (font_) DeleteObject(font_);
    if (listFont_) DeleteObject(listFont_);
}

void FrmAbout::createControls() {
    const DpiScale s = dpiOf(hwnd());
    font_ = createUiFont(s.dpi);
    // All on the window itself, a frame's controls at its place added to theirs.
    HWND list = nullptr;
    for (size_t i = 0; i < std::size(kAboutWindowDesign); ++i) {
        const ControlDesign<AboutControl>& d = kAboutWindowDesign[i];
        HWND c = d.kind == ControlKind::ListBox
                     ? CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0, 0, 1,
                                       1, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIds[i])),
                                       GetModuleHandleW(nullptr), nullptr)
                     : makeControl(hwnd(), kIds[i], kAboutWindowDesign, i);
        if (d.kind == ControlKind::ListBox) list = c;
        if (d.id == AboutControl::cmdOK) SendMessageW(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
        const TwipRect p = placeInWindow(d.id);
        SIZE size{s.x(p.width), s.y(p.height)};
        // A label takes its text's size.
        if (d.kind == ControlKind::Label) size = textSize(c, font_, wide(d.caption));
        MoveWindow(c, s.x(p.left), s.y(p.top), size.cx, size.cy, FALSE);
    }
    setFontOnTree(hwnd(), font_);
    // A fixed-pitch Japanese font, so the dashes line the values up.
    listFont_ = createFont(L"ＭＳ ゴシック", 9, SHIFTJIS_CHARSET, s.dpi);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(listFont_), TRUE);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    RECT inside{};
    GetClientRect(list, &inside);
    // Room for the scroll bar that the reason lines may bring.
    const int width = inside.right - GetSystemMetrics(SM_CXVSCROLL) - s.x(30);
    const std::vector<std::string> rows = aboutRows(states_);
    for (size_t i = 0; i < rows.size(); ++i) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(rows[i]).c_str()));
        if (i >= reasons_.size() || reasons_[i].empty()) continue;
        for (const std::wstring& line : wrapped(list, listFont_, reasonIndent(), wide(reasons_[i]), width))
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void FrmAbout::showModal() {
    HWND owner = owner_;
    registerClass(kAboutClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const DpiScale s = dpiOf(owner);
    const SIZE outer = outerSize(owner, s.x(kAboutClientWidth), s.y(kAboutClientHeight), kStyle, kExStyle, false);
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // Centred over the main window.
    const int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - outer.cx) / 2;
    const int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - outer.cy) / 2;
    create(kAboutClass, wide(kAboutCaption).c_str(), kStyle, kExStyle, x, y, outer.cx, outer.cy, owner, nullptr);
    SetWindowTextW(hwnd(), wide(kAboutLoadedCaption).c_str());
    createControls();
    loop_.addDialogWindow(hwnd());
    EnableWindow(owner, FALSE);
    ShowWindow(hwnd(), SW_SHOW);
    SetFocus(GetDlgItem(hwnd(), IDOK));
    open_ = true;
    MSG msg;
    while (open_ && GetMessageW(&msg, nullptr, 0, 0) > 0) loop_.dispatch(msg);
    if (open_) {
        // WM_QUIT came: leave it for the outer loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        close();
    }
}

void FrmAbout::close() {
    if (!open_) return;
    open_ = false;
    // The owner first, so it gets the activation back.
    EnableWindow(owner_, TRUE);
    loop_.removeDialogWindow(hwnd());
    DestroyWindow(hwnd());
}

LRESULT FrmAbout::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (GET_WM_COMMAND_ID(wp, lp) == IDOK || GET_WM_COMMAND_ID(wp, lp) == IDCANCEL) close();
        return 0;
    case WM_CLOSE:
        close();
        return 0;
    case WM_CTLCOLORLISTBOX:
        // The rows sit on the button face, like the window around them.
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: break;
    }
    return Window::onMessage(msg, wp, lp);
}

}  // namespace howa::win32
