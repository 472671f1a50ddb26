// The window's controls, menus, small controls and its start and end.
#include "frm_main.h"

#include <commctrl.h>

#include <utility>
#include <windowsx.h>

#include "archiver/bridge.h"
#include "archiver/probe.h"
#include "dialogs.h"
#include "app/core/dock_rule.h"
#include "frm_options.h"
#include "resource.h"
#include "top_most.h"
#include "wide_text.h"
#include "app/core/show_err_msg.h"

namespace howa::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr const char* kFolderPrompt = "出力先フォルダを選択してください";

// The design of the window, in twips: left, top, width, height.
struct Place {
    int id;
    int left, top, width, height;
};
constexpr Place kPlaces[] = {
    {IDC_LSTFILE, 0, 0, 4575, 1860},        {IDC_CHKPDISP, 120, 1920, 1215, 180},
    {IDC_CHKOVERWRITE, 1425, 1920, 2175, 180}, {IDC_CMDONTOP, 4440, 1920, 135, 180},
    {IDC_TXTFILEDISP, 120, 2160, 3135, 270}, {IDC_CMDSHWFOLDER, 3255, 2160, 255, 270},
    {IDC_CMDENC, 3600, 2160, 975, 375},     {IDC_CMDDEC, 3600, 2640, 975, 375},
    {IDC_LABEL1, 105, 2625, 720, 180},      {IDC_CHKPRGSHOW, 945, 2625, 1215, 180},
    {IDC_PICPRGSEP, 90, 2835, 3120, 135},
};
constexpr int kClientWidth = 4590, kClientHeight = 3045, kLeft = 2340, kTop = 2235;

HWND child(HWND parent, const wchar_t* cls, const wchar_t* caption, DWORD style, int id, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

COLORREF colourOf(int32_t stored) {
    if (stored < 0) return GetSysColor(stored & 0xFF);  // a system colour
    return static_cast<COLORREF>(stored);               // blue, green, red bytes as Windows keeps them
}

std::string windowText(HWND control) {
    wchar_t buffer[256] = L"";
    GetWindowTextW(control, buffer, 256);
    return utf8(buffer);
}

SIZE textSize(HWND control, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

}  // namespace

FrmMain::FrmMain(MessageService& messages, OptionsRecord& record, MessageLoop& loop)
    : messages_(messages), record_(record), loop_(loop), rules_(*this, lstFile_.rules(), record),
      onTopColour_(kButtonFaceColour), contact_(kDefaultContactAddress) {}

FrmMain::~FrmMain() {
    if (hwnd()) rules_.unload();
    if (font_) DeleteObject(font_);
}

void FrmMain::load() {
    registerClass(kMainClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINMENU));
    create(kMainClass, L"ホワリン", kStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, menu);
    // The icon for the title bar and the task switcher, also where the
    // class's icon is not asked for.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const auto [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        SendMessageW(hwnd(), WM_SETICON, static_cast<WPARAM>(kind),
                     reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_HOWA), IMAGE_ICON, size, size, 0)));
    }
    popup_ = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_POPUP));
    loop_.addDialogWindow(hwnd());

    taskbar_.attach(hwnd());
    scale_ = dpiOf(hwnd());
    createControls();
    layout();
    const SIZE outer = outerSize(hwnd(), scale_.x(kClientWidth), scale_.y(kClientHeight), kStyle, 0, true);
    SetWindowPos(hwnd(), nullptr, scale_.x(kLeft), scale_.y(kTop), outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    progress_.PictureBox(control(IDC_PICPRGSEP));
    // The probe runs before anything reads the archiver states; the
    // archivers are called with this window's handle.
    archivers_ = std::make_unique<ArchiverBridge>(dllStates(), programArchivers(), reinterpret_cast<intptr_t>(hwnd()));
    SendMessageW(lstFile_.hwnd(), LB_RESETCONTENT, 0, 0);
    rules_.applyFirstRunValues();
}

void FrmMain::setOptionsWindow(FrmOptions* options) {
    options_ = options;
    rules_.setOptionsWindow(options);
}

void FrmMain::useSettingsFile(const std::string& programFolder) { rules_.useSettingsFile(programFolder); }

void FrmMain::show(int how) {
    ShowWindow(hwnd(), how);
    UpdateWindow(hwnd());
}

void FrmMain::createControls() {
    HWND w = hwnd();
    lstFile_.create(w, IDC_LSTFILE);
    lstFile_.onDrop = [this](const std::vector<std::string>& paths) { AddFilesToList(paths); };
    lstFile_.onPopup = [this](POINT at) {
        TrackPopupMenu(GetSubMenu(popup_, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
    };
    child(w, L"BUTTON", L"出力先指定", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHKPDISP);
    child(w, L"BUTTON", L"変換後元ファイルを削除", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHKOVERWRITE);
    child(w, L"BUTTON", L"", BS_OWNERDRAW, IDC_CMDONTOP);
    child(w, L"EDIT", L"C:\\", ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, IDC_TXTFILEDISP, WS_EX_CLIENTEDGE);
    child(w, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, IDC_CMDSHWFOLDER);
    child(w, L"BUTTON", L"変換(&E)", BS_PUSHBUTTON | WS_TABSTOP, IDC_CMDENC);
    child(w, L"BUTTON", L"復元(&D)", BS_PUSHBUTTON | WS_TABSTOP, IDC_CMDDEC);
    child(w, L"STATIC", L"進行状況", SS_LEFT | SS_NOPREFIX, IDC_LABEL1);
    child(w, L"BUTTON", L"表示しない", BS_AUTOCHECKBOX | WS_TABSTOP, IDC_CHKPRGSHOW);
    child(w, L"STATIC", L"", SS_WHITERECT | WS_CLIPCHILDREN, IDC_PICPRGSEP);

    tips_.create(w);
    tips_.set(lstFile_.hwnd(), "D&Dでファイルを追加");
    tips_.set(control(IDC_CMDONTOP), "最前面に表示");
    tips_.set(control(IDC_CMDSHWFOLDER), "フォルダを選択してください。");
    tips_.set(control(IDC_CMDENC), "リスト上のファイルを変換します。");
    tips_.set(control(IDC_CMDDEC), "リスト上のファイルを復元します。");
    tips_.set(control(IDC_CHKPRGSHOW), "処理速度向上");
}

// Places every control from its twips at the window's DPI, in the system's
// UI font at that DPI.
void FrmMain::layout() {
    if (font_) DeleteObject(font_);
    font_ = createUiFont(scale_.dpi);
    setFontOnTree(hwnd(), font_);
    lstFile_.setFont(font_);
    const int boxGlyph = GetSystemMetrics(SM_CXMENUCHECK) + scale_.x(90);
    for (const Place& p : kPlaces) {
        HWND c = control(p.id);
        int width = scale_.x(p.width);
        int height = scale_.y(p.height);
        wchar_t caption[128] = L"";
        GetWindowTextW(c, caption, 128);
        if (p.id == IDC_LABEL1) {
            // Sizes itself to its text.
            const SIZE s = textSize(c, font_, caption);
            width = s.cx;
            height = s.cy;
        } else if (p.id == IDC_CHKPDISP || p.id == IDC_CHKOVERWRITE || p.id == IDC_CHKPRGSHOW) {
            // A caption that needs more room than its place grows to the
            // right, into the empty space beside it.
            const SIZE s = textSize(c, font_, caption);
            if (s.cx + boxGlyph > width) width = s.cx + boxGlyph;
            if (s.cy + 2 > height) height = s.cy + 2;
        }
        MoveWindow(c, scale_.x(p.left), scale_.y(p.top), width, height, TRUE);
    }
    progress_.fitToHost();
}

namespace {

HWND controlOf(HWND window, MainControl id) {
    static constexpr int kIds[kMainControlCount] = {IDC_CMDENC,      IDC_CMDDEC,       IDC_CHKPDISP,  IDC_CHKOVERWRITE,
                                                    IDC_TXTFILEDISP, IDC_CMDSHWFOLDER, IDC_CHKPRGSHOW, IDC_PICPRGSEP};
    return GetDlgItem(window, kIds[static_cast<int>(id)]);
}

bool isBox(MainControl id) {
    return id == MainControl::chkPDisp || id == MainControl::chkOverWrite || id == MainControl::chkPrgShow;
}

}  // namespace

void FrmMain::showControl(MainControl id, const ControlState& state) {
    HWND c = controlOf(hwnd(), id);
    if (!c) return;
    if (static_cast<bool>(IsWindowEnabled(c)) != state.enabled) EnableWindow(c, state.enabled);
    // The control's own visibility: before the window is shown no child is
    // visible on screen, and a hide at load must still take.
    const bool visible = (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.visible) ShowWindow(c, state.visible ? SW_SHOWNA : SW_HIDE);
    if (isBox(id)) {
        // Greyed needs a three-state box.
        if (state.value == 2) SendMessageW(c, BM_SETSTYLE, BS_AUTO3STATE, TRUE);
        SendMessageW(c, BM_SETCHECK,
                     state.value == 1 ? BST_CHECKED : state.value == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
    } else if (id != MainControl::picPrgSep && windowText(c) != state.text) {
        showing_ = true;
        SetWindowTextW(c, wide(state.text).c_str());
        showing_ = false;
    }
    if (!state.toolTip.empty() && tips_.text(c) != state.toolTip) tips_.set(c, state.toolTip);
}

void FrmMain::showOnTopColour(int32_t colour) {
    onTopColour_ = colour;
    InvalidateRect(control(IDC_CMDONTOP), nullptr, TRUE);
}

void FrmMain::putOnTop(bool onTop) { SetTopMost(hwnd(), onTop); }

void FrmMain::showProgress(int value) { progress_.Value(value); }

void FrmMain::focusFolderText() {
    // Ready to be typed over; a disabled box cannot take the focus.
    HWND box = control(IDC_TXTFILEDISP);
    if (!IsWindowEnabled(box)) return;
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
}

// A close request, through the rules; during a run they stop it first and
// the window closes when the run has returned.
void FrmMain::closeWhenAsked() {
    if (rules_.closeRequested(*this)) DestroyWindow(hwnd());
}

LRESULT FrmMain::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (LRESULT result = 0; shellMessage(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_COMMAND:
        onCommand(GET_WM_COMMAND_ID(wp, lp), GET_WM_COMMAND_HWND(wp, lp), GET_WM_COMMAND_CMD(wp, lp));
        return 0;
    case WM_DRAWITEM:
        if (wp == IDC_CMDONTOP) {
            drawOnTop(reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        }
        break;
    case WM_MOVE:
        onMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        break;
    case WM_SIZE:
        onSize(static_cast<UINT>(wp));
        break;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_CLOSE:
        closeWhenAsked();
        return 0;
    case WM_QUERYENDSESSION:
        // Windows shutting down or the user logging off asks as the close box does.
        return rules_.closeRequested(*this) ? TRUE : FALSE;
    case WM_DESTROY:
        loop_.removeDialogWindow(hwnd());
        if (popup_) DestroyMenu(popup_);
        popup_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return Window::onMessage(msg, wp, lp);
}

void FrmMain::onCommand(int id, HWND, UINT code) {
    switch (id) {
    case IDC_LSTFILE:
        if (code == LBN_SELCHANGE) lstFile_.selectionChanged();
        return;
    case IDC_TXTFILEDISP:
        if (code == EN_CHANGE && !showing_) rules_.folderTextEdited(text(IDC_TXTFILEDISP));
        return;
    case IDC_CMDENC: if (code == BN_CLICKED) pressRun(true); return;
    case IDC_CMDDEC: if (code == BN_CLICKED) pressRun(false); return;
    case IDC_CMDONTOP: if (code == BN_CLICKED) rules_.onTopClicked(); return;
    case IDC_CMDSHWFOLDER: if (code == BN_CLICKED) cmdSHWFolder_Click(); return;
    case IDC_CHKPDISP: if (code == BN_CLICKED) rules_.boxClicked(MainControl::chkPDisp, boxValue(id)); return;
    case IDC_CHKOVERWRITE: if (code == BN_CLICKED) rules_.boxClicked(MainControl::chkOverWrite, boxValue(id)); return;
    case IDC_CHKPRGSHOW: if (code == BN_CLICKED) rules_.boxClicked(MainControl::chkPrgShow, boxValue(id)); return;
    case IDM_ADDFILE: mnuAddFile_Click(); return;
    case IDM_END: closeWhenAsked(); return;
    case IDM_SET: rules_.settingsMenu(); return;
    case IDM_VER: rules_.versionMenu(); return;
    case IDM_REMOVE: lstFile_.rules().removeSelected(); return;
    case IDM_ALLSEL: lstFile_.rules().selectAll(); return;
    case IDM_MELTFILE: mnuMeltFile_Click(); return;
    default: return;
    }
}

// The move hook: the client area's new place, as the notification gives it.
void FrmMain::onMove(int x, int y) {
    if (options_) options_->mainMoved(x, y);
}

void FrmMain::onSize(UINT state) {
    // The first Resize after loading does nothing else.
    if (!resizeSeen_) {
        resizeSeen_ = true;
        return;
    }
    if (!options_) return;
    const MainWindowState now = state == SIZE_MINIMIZED   ? MainWindowState::Minimized
                                : state == SIZE_MAXIMIZED ? MainWindowState::Maximized
                                                          : MainWindowState::Normal;
    options_->follow(optionsOnMainResize(now, options_->optionFormShow()));
}

void FrmMain::onDpiChanged(UINT dpi, const RECT* suggested) {
    scale_ = DpiScale{dpi};
    layout();
    SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmMain::drawOnTop(const DRAWITEMSTRUCT* item) {
    HBRUSH brush = CreateSolidBrush(colourOf(onTopColour_));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    RECT r = item->rcItem;
    DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void FrmMain::cmdSHWFolder_Click() {
    rules_.folderChosen(fstrBrowseFolder(hwnd(), kFolderPrompt, rules_.control(MainControl::txtFileDisp).text));
}

void FrmMain::mnuAddFile_Click() {
    const std::vector<std::string> paths = askFilesToAdd(hwnd());
    if (!paths.empty()) AddFilesToList(paths);
}

int FrmMain::boxValue(int id) const {
    switch (SendMessageW(control(id), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 0;
    }
}

std::string FrmMain::text(int id) const {
    HWND c = control(id);
    std::wstring w(static_cast<size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(c, w.data(), static_cast<int>(w.size()))));
    return utf8(w);
}

}  // namespace howa::win32
