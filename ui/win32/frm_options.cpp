#include "frm_options.h"

#include <commctrl.h>
#include <windowsx.h>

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

// The controls of the two pages, in twips from the page's corner (the
// frames' own offsets added in).
struct Place {
    int page;
    int id;
    const wchar_t* cls;
    const wchar_t* caption;
    DWORD style;
    int left, top, width, height;
};
const Place kPlaces[] = {
    {0, IDC_FRASAMPLE1, L"BUTTON", L"変換形式", BS_GROUPBOX, 120, 240, 3495, 735},
    {0, IDC_OPTNORMALDEC, L"BUTTON", L"1.08以前のの標準変換", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 360, 480,
     2055, 180},
    {0, IDC_OPTCMPDEC, L"BUTTON", L"圧縮変換（圧縮形式は自動選択）", BS_AUTORADIOBUTTON, 360, 720, 3135, 180},
    {0, IDC_FRAME1, L"BUTTON", L"圧縮形式", BS_GROUPBOX | WS_GROUP, 120, 1200, 3495, 1575},
    {0, IDC_CHKSELECTCMP, L"BUTTON", L"圧縮形式を選択する", BS_AUTOCHECKBOX | WS_TABSTOP, 360, 1440, 1935, 180},
    {0, IDC_FRAME2, L"BUTTON", L"圧縮形式の選択", BS_GROUPBOX | WS_DISABLED, 360, 1800, 3015, 855},
    {0, IDC_CMBKINDCMP, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_DISABLED, 480, 2160, 2775,
     300},
    {1, IDC_FRAPACKDISP, L"BUTTON", L"解凍先（書庫と同じ場所に解凍）", BS_GROUPBOX, 120, 240, 3495, 1185},
    {1, IDC_CHKSELECTDISP, L"BUTTON", L"解凍先を指定する", BS_AUTOCHECKBOX | WS_TABSTOP, 240, 600, 1695, 255},
    {1, IDC_TXTPACKFILEDISP, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, 240, 960, 2895, 270},
    {1, IDC_CMDSELECTDIR, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 3140, 960, 255, 270},
};

// The rules' controls in their order.
constexpr int kIds[kOptionsControlCount] = {IDC_OPTNORMALDEC,    IDC_OPTCMPDEC,    IDC_FRAME1,      IDC_CHKSELECTCMP,
                                            IDC_FRAME2,          IDC_CMBKINDCMP,   IDC_FRAPACKDISP, IDC_CHKSELECTDISP,
                                            IDC_TXTPACKFILEDISP, IDC_CMDSELECTDIR};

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

bool isButtonWithState(OptionsControl id) {
    return id == OptionsControl::chkSelectCmp || id == OptionsControl::chkSelectDisp ||
           id == OptionsControl::optCmpDec || id == OptionsControl::optNormalDec;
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
    for (const Place& p : kPlaces)
        CreateWindowExW(p.id == IDC_TXTPACKFILEDISP ? WS_EX_CLIENTEDGE : 0, p.cls, p.caption,
                        WS_CHILD | WS_VISIBLE | p.style, 0, 0, 1, 1, pages_[static_cast<size_t>(p.page)],
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance, nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_HOTTRACK |
                                                       TCS_FOCUSONBUTTONDOWN,
                           0, 0, scale_.x(3735), scale_.y(3330), hwnd(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PICTAB)), instance, nullptr);
    SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    font_ = createUiFont(scale_.dpi);
    setFontOnTree(hwnd(), font_);
    for (const wchar_t* caption : {L"一般", L"簡易解凍設定"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(caption);
        const LRESULT count = SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0);
        SendMessageW(tab_, TCM_INSERTITEMW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(tab_, TCM_SETCURSEL, 0, 0);
    // The pages cover the tab strip's display area.
    RECT client{0, 0, scale_.x(3735), scale_.y(3330)};
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&client));
    for (HWND page : pages_)
        MoveWindow(page, client.left, client.top, client.right - client.left, client.bottom - client.top, FALSE);
    for (const Place& p : kPlaces) {
        int height = scale_.y(p.height);
        if (p.id == IDC_CMBKINDCMP) height *= 6;  // room for the drop-down list
        MoveWindow(control(p.id), scale_.x(p.left), scale_.y(p.top), scale_.x(p.width), height, FALSE);
    }
}

HWND FrmOptions::control(int id) const {
    for (HWND page : pages_)
        if (HWND c = page ? GetDlgItem(page, id) : nullptr) return c;
    return hwnd() ? GetDlgItem(hwnd(), id) : nullptr;
}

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
    const SIZE outer = outerSize(main_, scale_.x(3825), scale_.y(3330), kStyle, kExStyle, false);
    // Owned by the main window: no button of its own in the taskbar.
    create(kOptionsClass, L"ホワリン-ｵﾌﾟｼｮﾝ", kStyle, kExStyle, 0, 0, outer.cx, outer.cy, main_, nullptr);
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
    const int ctl = kIds[static_cast<int>(id)];
    HWND c = control(ctl);
    if (static_cast<bool>(IsWindowEnabled(c)) != state.enabled) EnableWindow(c, state.enabled);
    if (id == OptionsControl::cmbKindCmp) return;
    if (isButtonWithState(id)) {
        // Greyed needs a three-state box.
        if (state.value == 2) SendMessageW(c, BM_SETSTYLE, BS_AUTO3STATE, TRUE);
        SendMessageW(c, BM_SETCHECK,
                     state.value == 1 ? BST_CHECKED : state.value == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
    }
    if (text(ctl) != state.text) {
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
    case IDC_CHKSELECTCMP: if (code == BN_CLICKED) rules_.chkSelectCmp_Click(boxValue(id)); return;
    case IDC_OPTCMPDEC: if (code == BN_CLICKED) rules_.optCmpDec_Click(); return;
    case IDC_OPTNORMALDEC: if (code == BN_CLICKED) rules_.optNormalDec_Click(); return;
    case IDC_CHKSELECTDISP: if (code == BN_CLICKED) rules_.chkSelectDisp_Click(boxValue(id)); return;
    case IDC_CMBKINDCMP:
        if (code == CBN_SELCHANGE)
            rules_.cmbKindCmp_Click(static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0)));
        return;
    case IDC_CMDSELECTDIR:
        if (code == BN_CLICKED)
            rules_.packFolderChosen(fstrBrowseFolder(hwnd(), kFolderPrompt, text(IDC_TXTPACKFILEDISP)));
        return;
    case IDC_TXTPACKFILEDISP:
        // The rules' own text going in is no user's edit.
        if (code == EN_CHANGE && !showing_) rules_.txtPackFileDisp_Change(text(id));
        return;
    default: return;
    }
}

int FrmOptions::boxValue(int id) const {
    switch (SendMessageW(control(id), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 0;
    }
}

std::string FrmOptions::text(int id) const {
    HWND c = control(id);
    std::wstring w(static_cast<size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(c, w.data(), static_cast<int>(w.size()))));
    return utf8(w);
}

}  // namespace howa::win32
