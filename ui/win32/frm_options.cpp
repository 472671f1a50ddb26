#include "frm_options.h"

#include <commctrl.h>
#include <windowsx.h>

#include "design_controls.h"
#include "dialogs.h"
#include "resource.h"
#include "settings/settings_file.h"
#include "top_most.h"
#include "wide_text.h"

namespace howa::win32 {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr const char* kFolderPrompt = "出力先フォルダを選択してください";

// The controls' ids, in the design's order.
constexpr int kIds[kOptionsControlCount] = {IDC_FRASAMPLE1,   IDC_OPTNORMALDEC,    IDC_OPTCMPDEC,   IDC_FRAME1,
                                            IDC_CHKSELECTCMP, IDC_FRAME2,          IDC_CMBKINDCMP,  IDC_FRAPACKDISP,
                                            IDC_CHKSELECTDISP, IDC_TXTPACKFILEDISP, IDC_CMDSELECTDIR};

constexpr const wchar_t* kPageClass = L"HowaOptionsPage";

// A page: a plain child window over the tab strip's display area that
// erases its whole face, group box insides included, and hands its
// controls' notifications to the options window.
LRESULT CALLBACK pageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND || msg == WM_NOTIFY) return SendMessageW(GetParent(page), msg, wp, lp);
    return DefWindowProcW(page, msg, wp, lp);
}

void registerPageClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, kPageClass, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = pageProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
}

}  // namespace

FrmOptions::FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, MessageLoop& loop, HWND main,
                       std::function<int32_t()> onTopColour)
    : rules_(*this, record, std::move(kindTexts)), loop_(loop), main_(main), onTopColour_(std::move(onTopColour)) {}

FrmOptions::~FrmOptions() {
    unload(true);
    if (font_) DeleteObject(font_);
}

bool FrmOptions::mainOnTopGreen() const { return onTopColour_ && onTopGreen(onTopColour_()); }
bool FrmOptions::mainOnTopMode() const { return onTopColour_ && onTopMode(onTopColour_()); }

void FrmOptions::createControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Each page is a window of its own holding its controls, so a page
    // paints and hides as one; the tab strip fills picTab and is created
    // last among the siblings so the pages lie above it.
    registerPageClass();
    for (HWND& page : pages_)
        page = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1, hwnd(),
                               nullptr, instance, nullptr);
    for (size_t i = 0; i < std::size(kOptionsWindowDesign); ++i)
        makeControl(pages_[static_cast<size_t>(kOptionsWindowDesign[i].page)], kIds[i], kOptionsWindowDesign, i);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_HOTTRACK |
                                                       TCS_FOCUSONBUTTONDOWN,
                           0, 0, scale_.x(kOptionsTabPlace.width), scale_.y(kOptionsTabPlace.height), hwnd(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PICTAB)), instance, nullptr);
    SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    font_ = createUiFont(scale_.dpi);
    setFontOnTree(hwnd(), font_);
    for (const char* page : kOptionsPages) {
        std::wstring caption = wide(page);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        const LRESULT count = SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0);
        SendMessageW(tab_, TCM_INSERTITEMW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(tab_, TCM_SETCURSEL, 0, 0);
    // The pages cover the tab strip's display area.
    RECT client{0, 0, scale_.x(kOptionsTabPlace.width), scale_.y(kOptionsTabPlace.height)};
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&client));
    for (HWND page : pages_)
        MoveWindow(page, client.left, client.top, client.right - client.left, client.bottom - client.top, FALSE);
    for (size_t i = 0; i < std::size(kOptionsWindowDesign); ++i) {
        const ControlDesign<OptionsControl>& d = kOptionsWindowDesign[i];
        const TwipRect p = placeOnPage(d.id);
        int height = scale_.y(p.height);
        if (d.kind == ControlKind::ComboBox) height *= 6;  // room for the drop-down list
        MoveWindow(control(kIds[i]), scale_.x(p.left), scale_.y(p.top), scale_.x(p.width), height, FALSE);
    }
}

HWND FrmOptions::control(int id) const {
    for (HWND page : pages_)
        if (HWND c = page ? GetDlgItem(page, id) : nullptr) return c;
    return hwnd() ? GetDlgItem(hwnd(), id) : nullptr;
}

HWND FrmOptions::control(OptionsControl id) const { return control(kIds[static_cast<size_t>(id)]); }

int FrmOptions::selectedPage() const {
    return tab_ ? static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)) + 1 : 0;
}

void FrmOptions::showPages() {
    const int selected = selectedPage() - 1;
    // The new page shows before the old one goes: the tab strip under them
    // is never uncovered.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (static_cast<int>(i) == selected) ShowWindow(pages_[i], SW_SHOWNA);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (static_cast<int>(i) != selected) ShowWindow(pages_[i], SW_HIDE);
}

void FrmOptions::Form_Load() {
    registerClass(kOptionsClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    scale_ = dpiOf(main_);
    const SIZE outer =
        outerSize(main_, scale_.x(kOptionsClientWidth), scale_.y(kOptionsClientHeight), kStyle, kExStyle, false);
    // Owned by the main window: no button of its own in the taskbar.
    create(kOptionsClass, wide(kOptionsCaption).c_str(), kStyle, kExStyle, 0, 0, outer.cx, outer.cy, main_, nullptr);
    loop_.addDialogWindow(hwnd());
    // 1-2. The tab strip and the pages, the first page showing.
    createControls();
    showPages();
    // 3-5. The kinds, the stored values (each running its control's rule as
    // a user's change would) and the chosen kind found again.
    rules_.reset();
    rules_.load();
    // 6. On top with the main window.
    if (mainOnTopGreen()) SetTopMost(hwnd(), true);
    // 7. Beside the main window.
    dock();
}

void FrmOptions::Form_Unload(bool mainGoing) {
    if (mainOnTopMode()) {
        SetTopMost(hwnd(), false);
        if (!mainGoing) SetTopMost(main_, true);
    }
    // The move hook goes with the window.
    following_ = false;
    loop_.removeDialogWindow(hwnd());
    tab_ = nullptr;
    pages_.fill(nullptr);
}

void FrmOptions::showDocked() {
    following_ = true;
    if (!loaded()) Form_Load();
    ShowWindow(hwnd(), SW_SHOWNA);
}

void FrmOptions::showForCompressKind() {
    if (!loaded()) Form_Load();
    ShowWindow(hwnd(), SW_SHOW);
    // The list lives on the first page and is usable only for a compressed
    // conversion with a chosen format, which is the state that led here.
    if (selectedPage() != 1) {
        SendMessageW(tab_, TCM_SETCURSEL, 0, 0);
        showPages();
    }
    rules_.prepareKindChoice();
    SetForegroundWindow(hwnd());
    SetFocus(control(IDC_CMBKINDCMP));
}

void FrmOptions::setTopMost(bool onTop) {
    if (loaded()) SetTopMost(hwnd(), onTop);
}

void FrmOptions::unload(bool mainGoing) {
    if (!loaded()) return;
    Form_Unload(mainGoing);
    DestroyWindow(hwnd());
}

void FrmOptions::mainMoved(int x, int y) {
    // The hook is in place only while the window follows the main window.
    if (!loaded() || !following_) return;
    if (moves_.moved(x, y)) dock();
}

void FrmOptions::follow(OptionsFollow what) {
    if (!loaded() || what == OptionsFollow::Stay) return;
    ShowWindow(hwnd(), what == OptionsFollow::Hide ? SW_HIDE : SW_SHOWNA);
}

void FrmOptions::dock() {
    if (!loaded() || !main_) return;
    RECT mainRect{}, own{};
    GetWindowRect(main_, &mainRect);
    GetWindowRect(hwnd(), &own);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor);
    const DpiScale tw = dpiOf(main_);
    // All in twips, as the rule is written.
    const int screen = tw.toTwips(monitor.rcMonitor.right - monitor.rcMonitor.left);
    const int left = dockedLeft(screen, tw.toTwips(mainRect.left), tw.toTwips(mainRect.right - mainRect.left),
                                tw.toTwips(own.right - own.left));
    SetWindowPos(hwnd(), nullptr, tw.x(left), mainRect.top, tw.x(3815), tw.y(3705), SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmOptions::showControl(OptionsControl id, const ControlState& state) {
    if (!loaded()) return;
    HWND c = control(id);
    if (static_cast<bool>(IsWindowEnabled(c)) != state.enabled) EnableWindow(c, state.enabled);
    if (id == OptionsControl::cmbKindCmp) return;
    if (const ControlKind kind = design(id).kind; kind == ControlKind::CheckBox || kind == ControlKind::OptionButton)
        setBoxValue(c, state.value);
    if (windowText(c) != state.text) {
        showing_ = true;
        SetWindowTextW(c, wide(state.text).c_str());
        showing_ = false;
    }
}

void FrmOptions::showKindEntries(const std::array<std::string, 3>& entries) {
    if (!loaded()) return;
    HWND list = control(IDC_CMBKINDCMP);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& text : entries)
        if (!text.empty()) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(text).c_str()));
}

void FrmOptions::showKindIndex(int index) {
    if (loaded()) SendMessageW(control(IDC_CMBKINDCMP), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

LRESULT FrmOptions::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        onCommand(GET_WM_COMMAND_ID(wp, lp), GET_WM_COMMAND_CMD(wp, lp));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) showPages();
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && tab_ && !GetFocus()) SetFocus(tab_);
        break;
    case WM_CLOSE:
        unload(false);
        return 0;
    default: break;
    }
    return Window::onMessage(msg, wp, lp);
}

void FrmOptions::onCommand(int id, UINT code) {
    switch (id) {
    case IDC_CHKSELECTCMP: if (code == BN_CLICKED) rules_.chkSelectCmp_Click(boxValue(control(id))); return;
    case IDC_OPTCMPDEC: if (code == BN_CLICKED) rules_.optCmpDec_Click(); return;
    case IDC_OPTNORMALDEC: if (code == BN_CLICKED) rules_.optNormalDec_Click(); return;
    case IDC_CHKSELECTDISP: if (code == BN_CLICKED) rules_.chkSelectDisp_Click(boxValue(control(id))); return;
    case IDC_CMBKINDCMP:
        if (code == CBN_SELCHANGE)
            rules_.cmbKindCmp_Click(static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0)));
        return;
    case IDC_CMDSELECTDIR:
        if (code == BN_CLICKED)
            rules_.packFolderChosen(fstrBrowseFolder(hwnd(), kFolderPrompt, windowText(control(IDC_TXTPACKFILEDISP))));
        return;
    case IDC_TXTPACKFILEDISP:
        // The rules' own text going in is no user's edit.
        if (code == EN_CHANGE && !showing_) rules_.txtPackFileDisp_Change(windowText(control(id)));
        return;
    default: return;
    }
}

}  // namespace howa::win32
