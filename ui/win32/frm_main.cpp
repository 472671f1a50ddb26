// The window's controls, menus, small controls and its start and end.
#include "frm_main.h"

#include <commctrl.h>

#include <utility>
#include <windowsx.h>

#include "archiver/bridge.h"
#include "archiver/probe.h"
#include "design_controls.h"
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

// The controls' ids, in the design's order.
constexpr int kIds[kMainControlCount] = {IDC_LSTFILE, IDC_CHKPDISP,     IDC_CHKOVERWRITE, IDC_CMDONTOP,
                                         IDC_TXTFILEDISP, IDC_CMDSHWFOLDER, IDC_CMDENC,   IDC_CMDDEC,
                                         IDC_LABEL1,  IDC_CHKPRGSHOW,   IDC_PICPRGSEP};

COLORREF colourOf(int32_t stored) {
    if (stored < 0) return GetSysColor(stored & 0xFF);  // a system colour
    return static_cast<COLORREF>(stored);               // blue, green, red bytes as Windows keeps them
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
    create(kMainClass, wide(kMainCaption).c_str(), kStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, menu);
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
    const SIZE outer = outerSize(hwnd(), scale_.x(kMainClientWidth), scale_.y(kMainClientHeight), kStyle, 0, true);
    SetWindowPos(hwnd(), nullptr, scale_.x(kMainLeft), scale_.y(kMainTop), outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);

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
    for (size_t i = 0; i < std::size(kMainWindowDesign); ++i)
        if (kMainWindowDesign[i].kind != ControlKind::ListBox) makeControl(w, kIds[i], kMainWindowDesign, i);

    tips_.create(w);
    for (const auto& d : kMainWindowDesign)
        if (*d.toolTip) tips_.set(control(d.id), d.toolTip);
}

// Places every control from its twips at the window's DPI, in the system's
// UI font at that DPI.
void FrmMain::layout() {
    if (font_) DeleteObject(font_);
    font_ = createUiFont(scale_.dpi);
    setFontOnTree(hwnd(), font_);
    lstFile_.setFont(font_);
    const int boxGlyph = GetSystemMetrics(SM_CXMENUCHECK) + scale_.x(90);
    for (const auto& d : kMainWindowDesign) {
        HWND c = control(d.id);
        int width = scale_.x(d.place.width);
        int height = scale_.y(d.place.height);
        const std::wstring caption = wide(windowText(c));
        if (d.kind == ControlKind::Label) {
            // Sizes itself to its text.
            const SIZE s = textSize(c, font_, caption);
            width = s.cx;
            height = s.cy;
        } else if (d.kind == ControlKind::CheckBox) {
            // A caption that needs more room than its place grows to the
            // right, into the empty space beside it.
            const SIZE s = textSize(c, font_, caption);
            if (s.cx + boxGlyph > width) width = s.cx + boxGlyph;
            if (s.cy + 2 > height) height = s.cy + 2;
        }
        MoveWindow(c, scale_.x(d.place.left), scale_.y(d.place.top), width, height, TRUE);
    }
    progress_.fitToHost();
}

HWND FrmMain::control(MainControl id) const { return control(kIds[static_cast<size_t>(id)]); }

void FrmMain::showControl(MainControl id, const ControlState& state) {
    HWND c = control(id);
    if (!c) return;
    if (static_cast<bool>(IsWindowEnabled(c)) != state.enabled) EnableWindow(c, state.enabled);
    // The control's own visibility: before the window is shown no child is
    // visible on screen, and a hide at load must still take.
    const bool visible = (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.visible) ShowWindow(c, state.visible ? SW_SHOWNA : SW_HIDE);
    if (design(id).kind == ControlKind::CheckBox) {
        setBoxValue(c, state.value);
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
        if (code == EN_CHANGE && !showing_) rules_.folderTextEdited(windowText(control(id)));
        return;
    case IDC_CMDENC: if (code == BN_CLICKED) pressRun(true); return;
    case IDC_CMDDEC: if (code == BN_CLICKED) pressRun(false); return;
    case IDC_CMDONTOP: if (code == BN_CLICKED) rules_.onTopClicked(); return;
    case IDC_CMDSHWFOLDER: if (code == BN_CLICKED) cmdSHWFolder_Click(); return;
    case IDC_CHKPDISP: if (code == BN_CLICKED) boxClicked(MainControl::chkPDisp); return;
    case IDC_CHKOVERWRITE: if (code == BN_CLICKED) boxClicked(MainControl::chkOverWrite); return;
    case IDC_CHKPRGSHOW: if (code == BN_CLICKED) boxClicked(MainControl::chkPrgShow); return;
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

void FrmMain::boxClicked(MainControl box) { rules_.boxClicked(box, boxValue(control(box))); }

void FrmMain::cmdSHWFolder_Click() {
    rules_.folderChosen(fstrBrowseFolder(hwnd(), kFolderPrompt, rules_.control(MainControl::txtFileDisp).text));
}

void FrmMain::mnuAddFile_Click() {
    const std::vector<std::string> paths = askFilesToAdd(hwnd());
    if (!paths.empty()) AddFilesToList(paths);
}

}  // namespace howa::win32
