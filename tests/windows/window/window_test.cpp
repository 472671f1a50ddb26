// howa.exe's windows in this process, driven by their window messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <regex>

#include "archiver/about_rows.h"
#include "archiver/probe.h"
#include "engine/head.h"
#include "app/core/dock_rule.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "ui/win32/dpi_scale.h"
#include "ui/win32/frm_about.h"
#include "ui/win32/program.h"
#include "ui/win32/resource.h"
#include "window_driver.h"

namespace howa::test {
namespace {

using win32::FrmMain;

class Win32Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // COM as howa.exe has it: the folder browser and the taskbar button.
        OleInitialize(nullptr);
        win32::initControls();
    }
    void SetUp() override {
        messages.script();
        program = std::make_unique<win32::Program>(messages);
        program->start("");
        pumpAll();
    }
    void TearDown() override {
        program.reset();
        pumpAll();
    }

    FrmMain& main() { return program->main(); }
    HWND control(int id) { return main().control(id); }
    HWND list() { return control(IDC_LSTFILE); }
    std::vector<std::string> shown() const { return messages.texts(); }

    win32::MessageService messages;
    std::unique_ptr<win32::Program> program;
    TempDir dir;
};

std::string randomBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    std::mt19937 gen(seed);
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

TEST_F(Win32Window, OpensTitledHowarinWithItsControlsInTheirFirstRunState) {
    EXPECT_EQ(windowText(main().hwnd()), "ホワリン");
    EXPECT_TRUE(IsWindowVisible(main().hwnd()));
    EXPECT_EQ(windowText(control(IDC_CMDENC)), "変換(&E)");
    EXPECT_EQ(windowText(control(IDC_CMDDEC)), "復元(&D)");
    EXPECT_EQ(main().tooltipOf(IDC_CMDENC), "リスト上のファイルを変換します。");
    EXPECT_EQ(main().tooltipOf(IDC_LSTFILE), "D&Dでファイルを追加");
    EXPECT_EQ(windowText(control(IDC_TXTFILEDISP)), "C:\\");
    EXPECT_FALSE(IsWindowEnabled(control(IDC_TXTFILEDISP)));
    EXPECT_FALSE(IsWindowEnabled(control(IDC_CMDSHWFOLDER)));
    // First run: on top, the switch green.
    EXPECT_EQ(main().onTopColour(), kOnTopColour);
    EXPECT_TRUE(GetWindowLongW(main().hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The output folder box follows "出力先指定".
    click(control(IDC_CHKPDISP));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_TXTFILEDISP)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_CMDSHWFOLDER)));
    // The always-on-top switch goes off and on again.
    click(control(IDC_CMDONTOP));
    EXPECT_EQ(main().onTopColour(), kButtonFaceColour);
    EXPECT_FALSE(GetWindowLongW(main().hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A control's place in its parent's client area.
RECT placeIn(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool styled(HWND control, LONG bits) { return (GetWindowLongW(control, GWL_STYLE) & bits) == bits; }

// Every control of the design table at its place at the window's DPI, with
// its caption, tool tip, state and tab stop. A check box grows to the right
// for a caption that needs more room, a label takes its caption's size.
TEST_F(Win32Window, MainWindowControlsStandAsDesigned) {
    const win32::DpiScale scale = win32::dpiOf(main().hwnd());
    RECT client{};
    GetClientRect(main().hwnd(), &client);
    EXPECT_EQ(client.right, scale.x(kMainClientWidth));
    EXPECT_EQ(client.bottom, scale.y(kMainClientHeight));
    for (const auto& d : kMainWindowDesign) {
        SCOPED_TRACE(d.name);
        HWND c = main().control(d.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(GetParent(c), main().hwnd());
        const RECT r = placeIn(c);
        EXPECT_EQ(r.left, scale.x(d.place.left));
        EXPECT_EQ(r.top, scale.y(d.place.top));
        if (d.kind == ControlKind::CheckBox) {
            EXPECT_GE(r.right - r.left, scale.x(d.place.width));
            EXPECT_GE(r.bottom - r.top, scale.y(d.place.height));
        } else if (d.kind != ControlKind::Label) {
            EXPECT_EQ(r.right - r.left, scale.x(d.place.width));
            EXPECT_EQ(r.bottom - r.top, scale.y(d.place.height));
        }
        // The folder box holds the first-run folder by now.
        if (d.kind != ControlKind::TextBox) EXPECT_EQ(windowText(c), d.caption);
        EXPECT_EQ(main().tooltipOf(GetDlgCtrlID(c)), d.toolTip);
        EXPECT_EQ(static_cast<bool>(IsWindowEnabled(c)), d.enabled);
        EXPECT_EQ(styled(c, WS_TABSTOP), d.tabStop);
    }
}

// The options window's controls on their pages, at their places (their
// frames' places added in); Tab stops at the group of option buttons once.
TEST_F(Win32Window, OptionsWindowControlsStandAsDesigned) {
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_SET, 0);
    win32::FrmOptions& options = program->options();
    ASSERT_TRUE(options.loaded());
    EXPECT_EQ(windowText(options.hwnd()), kOptionsCaption);
    const win32::DpiScale scale = win32::dpiOf(main().hwnd());
    HWND pages[2] = {};
    int optionStops = 0;
    for (const auto& d : kOptionsWindowDesign) {
        SCOPED_TRACE(d.name);
        HWND c = options.control(d.id);
        ASSERT_NE(c, nullptr);
        HWND& page = pages[d.page];
        if (!page) page = GetParent(c);
        EXPECT_EQ(GetParent(c), page);
        const TwipRect p = placeOnPage(d.id);
        const RECT r = placeIn(c);
        EXPECT_EQ(r.left, scale.x(p.left));
        EXPECT_EQ(r.top, scale.y(p.top));
        EXPECT_EQ(r.right - r.left, scale.x(p.width));
        if (d.kind != ControlKind::ComboBox) EXPECT_EQ(r.bottom - r.top, scale.y(p.height));
        if (d.kind == ControlKind::OptionButton) optionStops += styled(c, WS_TABSTOP);
        else EXPECT_EQ(styled(c, WS_TABSTOP), d.tabStop);
    }
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_EQ(optionStops, 1);
    // The tab stop goes with the selected button; the group opens at the first.
    EXPECT_TRUE(styled(options.control(OptionsControl::optNormalDec), WS_GROUP));
    EXPECT_TRUE(styled(options.control(OptionsControl::Frame1), WS_GROUP));
}

BOOL CALLBACK noteResource(HMODULE, LPCWSTR, LPWSTR, LONG_PTR found) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The menu bar as the Qt window has it: captions with their access keys and
// no shortcut beside any of them, and no shortcut table behind them.
TEST_F(Win32Window, MenuItemsCarryTheirCaptionsWithoutShortcuts) {
    const std::pair<int, const char*> items[] = {{IDM_ADDFILE, "ファイル追加(&O)..."},
                                                 {IDM_END, "終了(&X)"},
                                                 {IDM_SET, "設定(&C)"},
                                                 {IDM_VER, "バージョン情報(&A)"}};
    HMENU bar = GetMenu(main().hwnd());
    ASSERT_NE(bar, nullptr);
    for (const auto& [id, caption] : items) {
        wchar_t text[128] = L"";
        GetMenuStringW(bar, static_cast<UINT>(id), text, 128, MF_BYCOMMAND);
        EXPECT_EQ(win32::utf8(text), caption) << id;
    }
    bool anyTable = false;
    EnumResourceNamesW(nullptr, RT_ACCELERATOR, noteResource, reinterpret_cast<LONG_PTR>(&anyTable));
    EXPECT_FALSE(anyTable);
}

TEST_F(Win32Window, DroppedFilesAreListedAndRefusalsReported) {
    const std::string folder = dir.makeFolder("フォルダ");
    const std::string empty = dir.write("空.txt", "");
    const std::string file = dir.write("報告 書.doc", "abc");
    dropFiles(list(), {folder, empty, file});
    EXPECT_EQ(listEntries(list()), std::vector<std::string>{file});
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0], "ディレクトリの変換はできません。\r\n\r\nディレクトリ名・・・\r\nフォルダ\r\n");
    EXPECT_EQ(shown()[1], "0バイトファイルの変換はできません。\r\n\r\nファイル名・・・\r\n空.txt\r\n");

    // The same file in other letter case: refused, the listed one selected.
    messages.clear();
    std::string upper = file;
    upper.replace(upper.size() - 3, 3, "DOC");
    dropFiles(list(), {upper});
    EXPECT_EQ(listCount(list()), 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"このファイルは既に登録されています。"});
    EXPECT_GT(SendMessageW(list(), LB_GETSEL, 0, 0), 0);

    // Closing with entries asks; No keeps the window.
    messages.clear();
    messages.script({MsgAnswer::No});
    SendMessageW(main().hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"リストに項目が残っています。終了しますか？"});
    EXPECT_TRUE(IsWindow(main().hwnd()));
    EXPECT_EQ(listCount(list()), 1);
}

TEST_F(Win32Window, ConvertsAndRestoresAFileThroughTheButtons) {
    program->record().pblnOptNormalDec = true;
    program->record().pblnOptCmpDec = false;
    const std::string bytes = randomBytes(3000, 1);
    const std::string file = dir.write("報告 書.doc", bytes);
    click(control(IDC_CHKOVERWRITE));  // delete each input after success
    dropFiles(list(), {file});

    click(control(IDC_CMDENC));
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), "変換終了");
    EXPECT_TRUE(std::regex_match(windowText(main().hwnd()), std::regex("ホワリン-[0-9]+")));
    EXPECT_EQ(listCount(list()), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"報告 書_E.txt"});
    EXPECT_EQ(windowText(control(IDC_CMDENC)), "変換(&E)");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_CMDDEC)));

    messages.clear();
    dropFiles(list(), {dir.file("報告 書_E.txt")});
    click(control(IDC_CMDDEC));
    EXPECT_EQ(shown(), std::vector<std::string>{"復元終了"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"報告 書.doc"});
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(main().progressBar().Value(), 0);
}

TEST_F(Win32Window, ARunRefusesAnEmptyListAndFilesOfTheWrongKind) {
    click(control(IDC_CMDENC));
    EXPECT_EQ(shown(), std::vector<std::string>{"リストにファイルを追加してください。"});
    messages.clear();
    dropFiles(list(), {dir.write("plain.txt", "x")});
    click(control(IDC_CMDDEC));
    EXPECT_EQ(shown(), std::vector<std::string>{"このファイルはホワリンによって変換されたファイルではありません。\r\n\r\n"
                                                "エラーファイル名・・・\r\nplain.txt\r\n"});
    EXPECT_EQ(windowText(main().hwnd()), "ホワリン-エラー発生");
    EXPECT_EQ(windowText(control(IDC_CMDDEC)), "復元(&D)");
}

// A press of "中止" waiting in the queue is answered by the encoder or
// decoder of the file being worked on.
TEST_F(Win32Window, StopDuringEncodingAndDecodingEndsTheRunAfterTheQuestion) {
    program->record().pblnOptNormalDec = true;
    program->record().pblnOptCmpDec = false;
    const std::string bytes = randomBytes(3 << 20, 2);
    const std::string input = dir.write("big.bin", bytes);

    for (const bool convert : {true, false}) {
        SCOPED_TRACE(convert ? "convert" : "restore");
        messages.clear();
        const std::string source = convert ? input : dir.file("big_E.txt");
        if (!convert) {
            // Something to restore: a full conversion first.
            dropFiles(list(), {input});
            click(control(IDC_CMDENC));
            ASSERT_EQ(shown().back(), "変換終了");
            std::filesystem::remove(fsPath(input));
            messages.clear();
        }
        dropFiles(list(), {source});
        HWND button = control(convert ? IDC_CMDENC : IDC_CMDDEC);
        PostMessageW(button, BM_CLICK, 0, 0);
        click(button);
        EXPECT_EQ(shown(), (std::vector<std::string>{"本当に中止しますか？", "中止されました。"}));
        EXPECT_EQ(windowText(main().hwnd()), "ホワリン-中止されました。");
        EXPECT_EQ(listCount(list()), 0);
        EXPECT_EQ(windowText(button), convert ? "変換(&E)" : "復元(&D)");
        // The stopped output is gone, the source stays.
        EXPECT_EQ(dir.names(), std::vector<std::string>{convert ? "big.bin" : "big_E.txt"});
    }
}

// The taskbar button through runs of the real window: red while a failure's
// message is open, cleared once it is answered; a run that took long (by the
// rules' clock) ending while the window is minimized flashes the button.
// Where the shell has no taskbar list (wine may lack one) the calls do
// nothing and the runs go on as always.
TEST_F(Win32Window, TaskbarButtonFollowsTheRunsAndALongOneFlashes) {
    std::vector<TaskbarProgress> atMessages;
    messages.onShow = [&](const win32::ShownBox&) { atMessages.push_back(main().taskbarButton().state()); };
    dropFiles(list(), {dir.write("a.doc", "abc")});
    click(control(IDC_CHKPDISP));
    SetWindowTextW(control(IDC_TXTFILEDISP), win32::wide(dir.file("no such folder")).c_str());
    click(control(IDC_CMDENC));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(windowText(main().hwnd()), "ホワリン-エラー発生");
    EXPECT_EQ(atMessages, std::vector<TaskbarProgress>{TaskbarProgress::Error});
    EXPECT_EQ(main().taskbarButton().state(), TaskbarProgress::None);
    std::printf("taskbar list of the shell: %s\n", main().taskbarButton().shellAnswered() ? "answers" : "none");

    click(control(IDC_CHKPDISP));
    const auto start = std::chrono::steady_clock::now();
    int reads = 0;
    main().rules().setClock([&] { return start + std::chrono::seconds(reads++ == 0 ? 0 : 6); });
    // The user has gone elsewhere: the window is down on the taskbar.
    ShowWindow(main().hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(main().hwnd()) && GetForegroundWindow() != main().hwnd(); }));
    messages.clear();
    atMessages.clear();
    click(control(IDC_CMDENC));
    EXPECT_EQ(shown(), std::vector<std::string>{"変換終了"});
    EXPECT_EQ(atMessages, std::vector<TaskbarProgress>{TaskbarProgress::None});
    EXPECT_EQ(main().taskbarButton().flashes(), 1);
}

TEST_F(Win32Window, OptionsWindowDocksByTheRuleAndFollowsAMove) {
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_SET, 0);
    win32::FrmOptions& options = program->options();
    ASSERT_TRUE(options.loaded());
    EXPECT_TRUE(IsWindowVisible(options.hwnd()));
    EXPECT_EQ(windowText(options.hwnd()), "ホワリン-ｵﾌﾟｼｮﾝ");
    EXPECT_TRUE(options.optionFormShow());

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(main().hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const int screen = monitor.rcMonitor.right - monitor.rcMonitor.left;
    auto rectOf = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    };
    const int optionsWidth = rectOf(options.hwnd()).right - rectOf(options.hwnd()).left;
    // Near the left edge the options window goes right, near the right edge left.
    for (const int mainLeft : {10, screen - optionsWidth - 20}) {
        SCOPED_TRACE(mainLeft);
        SetWindowPos(main().hwnd(), nullptr, mainLeft, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpUntil([&] { return rectOf(options.hwnd()).top == rectOf(main().hwnd()).top; });
        const RECT m = rectOf(main().hwnd());
        const RECT o = rectOf(options.hwnd());
        const bool right = screen - (m.left + optionsWidth) >= optionsWidth;
        EXPECT_EQ(right, mainLeft == 10);
        EXPECT_NEAR(o.left, right ? m.right : m.left - optionsWidth, 2);
        EXPECT_EQ(o.top, m.top);
    }
    // Minimized, the main window takes the options window away; restored, back.
    ShowWindow(main().hwnd(), SW_MINIMIZE);
    EXPECT_TRUE(pumpUntil([&] { return IsIconic(main().hwnd()) && !IsWindowVisible(options.hwnd()); }));
    // The window manager's own answer to the minimize can come after a quick
    // restore and minimize the window again: the restore is asked again then,
    // since what is tested is the options window following the main window.
    ShowWindow(main().hwnd(), SW_RESTORE);
    int waited = 0;
    EXPECT_TRUE(pumpUntil([&] {
        if (++waited % 50 == 0 && IsIconic(main().hwnd())) ShowWindow(main().hwnd(), SW_RESTORE);
        return !IsIconic(main().hwnd()) && IsWindowVisible(options.hwnd());
    }));
    // The two rules of the compression format, written through to the record.
    click(options.control(IDC_CHKSELECTCMP));
    EXPECT_TRUE(IsWindowEnabled(options.control(IDC_CMBKINDCMP)));
    EXPECT_EQ(windowText(options.control(IDC_OPTCMPDEC)), "圧縮変換（圧縮形式は手動選択）");
    EXPECT_EQ(program->record().pintChkSelectCmp, 1);
    click(options.control(IDC_OPTNORMALDEC));
    EXPECT_FALSE(IsWindowEnabled(options.control(IDC_CMBKINDCMP)));
    EXPECT_FALSE(IsWindowEnabled(options.control(IDC_FRAME1)));
    EXPECT_TRUE(program->record().pblnOptNormalDec);
    EXPECT_FALSE(program->record().pblnOptCmpDec);

    // Closed by the user: no longer following.
    SendMessageW(options.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(options.loaded());
    EXPECT_FALSE(options.optionFormShow());
}

// The stored options come back into the controls, each with its rule.
TEST_F(Win32Window, OptionsWindowLoadsTheRecordWithItsRules) {
    OptionsRecord& record = program->record();
    record.pintChkSelectCmp = 1;
    record.pblnOptNormalDec = true;
    record.pblnOptCmpDec = false;
    record.pintChkSelectDisp = 1;
    record.pstrTxtPackFileDisp = "D:\\展開先";
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_SET, 0);
    win32::FrmOptions& options = program->options();
    EXPECT_EQ(SendMessageW(options.control(IDC_OPTNORMALDEC), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(options.control(IDC_OPTCMPDEC), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(windowText(options.control(IDC_OPTCMPDEC)), "圧縮変換（圧縮形式は手動選択）");
    for (int id : {IDC_FRAME1, IDC_FRAME2, IDC_CHKSELECTCMP, IDC_CMBKINDCMP})
        EXPECT_FALSE(IsWindowEnabled(options.control(id))) << id;
    EXPECT_EQ(windowText(options.control(IDC_TXTPACKFILEDISP)), "D:\\展開先");
    EXPECT_TRUE(IsWindowEnabled(options.control(IDC_TXTPACKFILEDISP)));
    EXPECT_EQ(windowText(options.control(IDC_FRAPACKDISP)), "解凍先（指定された場所に解凍）");
    EXPECT_EQ(record.pstrTxtPackFileDisp, "D:\\展開先");
    EXPECT_EQ(record.pPackDisp(), "D:\\展開先");
    // The kind list offers the three archivers as the probe found them.
    EXPECT_EQ(SendMessageW(options.control(IDC_CMBKINDCMP), CB_GETCOUNT, 0, 0), 3);
}

// The screen's pixels over a window, as the display shows them.
struct ScreenShot {
    RECT area{};
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y - area.top) * static_cast<size_t>(area.right - area.left) +
                      static_cast<size_t>(x - area.left)];
    }
};

ScreenShot shoot(HWND window) {
    ScreenShot shot;
    GetWindowRect(window, &shot.area);
    const int width = shot.area.right - shot.area.left, height = shot.area.bottom - shot.area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, shot.area.left, shot.area.top, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& px : shot.pixels) px &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

RECT screenRectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool isGroupBox(HWND c) { return (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX; }

// Where the visible page shows something else than the dialog colour: a
// pixel of the page that lies on none of its own controls, or inside one of
// its group boxes (below the caption, within the frame) and on no control
// there. Stale pixels of the other page and an unpainted group box inside
// both land there.
std::vector<POINT> strayPixels(const std::vector<HWND>& controls) {
    std::vector<POINT> stray;
    if (controls.empty()) return stray;
    HWND page = GetParent(controls.front());
    const ScreenShot shot = shoot(page);
    uint32_t face = GetSysColor(COLOR_BTNFACE);
    face = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    std::vector<RECT> solid, frames, insides;
    for (HWND c : controls) {
        RECT r = screenRectOf(c);
        if (!isGroupBox(c)) {
            InflateRect(&r, 1, 1);
            solid.push_back(r);
            continue;
        }
        frames.push_back(r);
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        insides.push_back({r.left + 4, r.top + metrics.tmHeight + 2, r.right - 4, r.bottom - 4});
    }
    for (int y = shot.area.top; y < shot.area.bottom; ++y)
        for (int x = shot.area.left; x < shot.area.right; ++x) {
            bool covered = false;
            for (const RECT& r : solid) covered = covered || inside(r, x, y);
            for (size_t i = 0; i < frames.size(); ++i)
                covered = covered || (inside(frames[i], x, y) && !inside(insides[i], x, y));
            if (!covered && shot.at(x, y) != face) stray.push_back({x, y});
        }
    return stray;
}

void clickTab(HWND tab, int index) {
    RECT item{};
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tab, WM_LBUTTONUP, 0, at);
}

// Each page paints its whole face in the dialog colour, inside its group
// boxes too, and nothing of the other page shows through after a switch.
TEST_F(Win32Window, OptionsPagesPaintTheirOwnFaceOnly) {
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_SET, 0);
    win32::FrmOptions& options = program->options();
    ASSERT_TRUE(options.loaded());
    const std::vector<std::vector<HWND>> pages = {
        {options.control(IDC_FRASAMPLE1), options.control(IDC_OPTNORMALDEC), options.control(IDC_OPTCMPDEC),
         options.control(IDC_FRAME1), options.control(IDC_CHKSELECTCMP), options.control(IDC_FRAME2),
         options.control(IDC_CMBKINDCMP)},
        {options.control(IDC_FRAPACKDISP), options.control(IDC_CHKSELECTDISP), options.control(IDC_TXTPACKFILEDISP),
         options.control(IDC_CMDSELECTDIR)}};
    for (int visit : {0, 1, 0}) {
        SCOPED_TRACE(visit);
        clickTab(options.tabStrip(), visit);
        ASSERT_EQ(options.selectedPage(), visit + 1);
        for (HWND c : pages[static_cast<size_t>(visit)]) EXPECT_TRUE(IsWindowVisible(c));
        for (HWND c : pages[static_cast<size_t>(1 - visit)]) EXPECT_FALSE(IsWindowVisible(c));
        std::vector<POINT> stray;
        // Painting comes back through the display: wait for it.
        pumpUntil([&] {
            stray = strayPixels(pages[static_cast<size_t>(visit)]);
            return stray.empty();
        });
        EXPECT_TRUE(stray.empty()) << stray.size() << " pixels off the dialog colour, the first at "
                                   << (stray.empty() ? 0 : stray[0].x) << "," << (stray.empty() ? 0 : stray[0].y);
    }
}

// No usable compression kind chosen: the message, then the options window
// with the focus on the kind list.
TEST_F(Win32Window, NoChosenCompressionKindBringsUpTheOptionsWindow) {
    OptionsRecord& record = program->record();
    record.pblnOptCmpDec = true;
    record.pblnOptNormalDec = false;
    record.pintChkSelectCmp = 1;
    record.pstrCmbKindCmp = "形式の選択";
    dropFiles(list(), {dir.write("a.txt", "abc")});
    click(control(IDC_CMDENC));
    EXPECT_EQ(shown(), std::vector<std::string>{"圧縮形式が選択されていません。"});
    EXPECT_EQ(windowText(main().hwnd()), "ホワリン-エラー発生");
    win32::FrmOptions& options = program->options();
    ASSERT_TRUE(options.loaded());
    EXPECT_TRUE(IsWindowVisible(options.hwnd()));
    EXPECT_EQ(options.selectedPage(), 1);
    EXPECT_EQ(GetFocus(), options.control(IDC_CMBKINDCMP));
    // Opened by the error reporter, it does not follow the main window.
    EXPECT_FALSE(options.optionFormShow());
    EXPECT_EQ(listCount(list()), 1);
}

// A control of the version window as it stood.
struct AboutControlSeen {
    HWND parent = nullptr;
    RECT place{};
    std::string text;
    bool tabStop = false;
};

// What the version window showed, read while it was open.
struct AboutSeen {
    HWND window = nullptr;
    RECT client{};
    AboutControlSeen controls[kAboutControlCount];
    std::string caption;
    std::vector<std::string> rows;
    int widest = 0;  // the widest row in the list's font, in pixels
    int room = 0;    // the list's inside width
};
AboutSeen gAboutSeen;

BOOL CALLBACK findAboutWindow(HWND w, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::wcscmp(name, win32::kAboutClass) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

void CALLBACK readAndCloseAbout(HWND, UINT, UINT_PTR id, DWORD) {
    // This thread's own version window: other tests run beside this one,
    // each with a version window of its own, and closing theirs would leave
    // ours open for ever. Until it is up the timer stays.
    HWND about = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findAboutWindow, reinterpret_cast<LPARAM>(&about));
    if (!about) return;
    KillTimer(nullptr, id);
    gAboutSeen.window = about;
    GetClientRect(about, &gAboutSeen.client);
    for (const auto& d : kAboutWindowDesign) {
        HWND c = GetDlgItem(about, win32::FrmAbout::controlId(d.id));
        if (!c) continue;
        gAboutSeen.controls[static_cast<size_t>(d.id)] = {GetParent(c), placeIn(c), windowText(c), styled(c, WS_TABSTOP)};
    }
    gAboutSeen.caption = windowText(about);
    HWND list = GetDlgItem(about, IDC_LSTDLLVER);
    gAboutSeen.rows = listEntries(list);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (const std::string& row : gAboutSeen.rows) {
        const std::wstring w = win32::wide(row);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
        gAboutSeen.widest = std::max(gAboutSeen.widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    RECT inside{};
    GetClientRect(list, &inside);
    gAboutSeen.room = inside.right;
    click(GetDlgItem(about, IDOK));
}

TEST_F(Win32Window, VersionWindowListsTheSixArchiverStates) {
    gAboutSeen = {};
    SetTimer(nullptr, 0, 50, readAndCloseAbout);
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_VER, 0);
    EXPECT_EQ(gAboutSeen.caption, "「ホワリン」のﾊﾞｰｼﾞｮﾝ情報");
    const std::vector<std::string> rows = gAboutSeen.rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows, aboutRows(dllStates()));
    const char* labels[] = {" UNLHA32.DLL-------", " CAB32.DLL---------", " TAR32.DLL---------",
                            " UNZIP32.DLL-------", " UNRAR32.DLL-------", " UnGCA32.DLL-------"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rows[i].rfind(labels[i], 0), 0u) << rows[i];
    // Back on top with the switch still green, and usable again.
    EXPECT_TRUE(IsWindowEnabled(main().hwnd()));
    EXPECT_TRUE(GetWindowLongW(main().hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Every control of the design table on the window itself at its place (its
// frame's added in) at the window's DPI, with its caption and tab stop; a
// label takes its caption's size.
TEST_F(Win32Window, VersionWindowControlsStandAsDesigned) {
    gAboutSeen = {};
    SetTimer(nullptr, 0, 50, readAndCloseAbout);
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_VER, 0);
    ASSERT_NE(gAboutSeen.window, nullptr);
    const win32::DpiScale scale = win32::dpiOf(main().hwnd());
    EXPECT_EQ(gAboutSeen.client.right, scale.x(kAboutClientWidth));
    EXPECT_EQ(gAboutSeen.client.bottom, scale.y(kAboutClientHeight));
    for (const auto& d : kAboutWindowDesign) {
        SCOPED_TRACE(d.name);
        const AboutControlSeen& c = gAboutSeen.controls[static_cast<size_t>(d.id)];
        EXPECT_EQ(c.parent, gAboutSeen.window);
        const TwipRect p = placeInWindow(d.id);
        EXPECT_EQ(c.place.left, scale.x(p.left));
        EXPECT_EQ(c.place.top, scale.y(p.top));
        if (d.kind != ControlKind::Label) {
            EXPECT_EQ(c.place.right - c.place.left, scale.x(p.width));
            EXPECT_EQ(c.place.bottom - c.place.top, scale.y(p.height));
        }
        EXPECT_EQ(c.text, d.caption);
        EXPECT_EQ(c.tabStop, d.tabStop);
    }
}

// With a library of the other architecture found as CAB32.DLL (the test run
// with it on the library path): なし on its row as before, and under it the
// probe's reason, in lines that fit the list and break as Japanese text
// does; the other rows as they are.
TEST_F(Win32Window, VersionWindowSaysWhyALibraryIsUnusable) {
    const std::vector<std::string> problems = archiverLoadProblems(programArchivers());
    if (problems.empty()) GTEST_SKIP() << "no unusable archiver library on the library path";
    ASSERT_EQ(problems.size(), 1u);
    ASSERT_NE(problems[0].find("CAB32.DLL: "), std::string::npos) << problems[0];
    gAboutSeen = {};
    SetTimer(nullptr, 0, 50, readAndCloseAbout);
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_VER, 0);
    const std::vector<std::string>& rows = gAboutSeen.rows;
    const std::vector<std::string> plain = aboutRows(dllStates());
    ASSERT_GT(rows.size(), 7u);  // the reason takes more than one line
    EXPECT_EQ(rows[0], plain[0]);
    EXPECT_EQ(rows[1], " CAB32.DLL---------なし");
    const std::string indent = win32::utf8(win32::FrmAbout::reasonIndent());
    std::string reason;
    size_t next = 2;
    for (; next < rows.size() && rows[next].rfind(indent, 0) == 0; ++next) {
        const std::string line = rows[next].substr(indent.size());
        // Japanese line breaking: a full stop or comma never begins a line.
        EXPECT_NE(line.rfind("。", 0), 0u) << line;
        EXPECT_NE(line.rfind("、", 0), 0u) << line;
        reason += line;
    }
    EXPECT_EQ(reason, problems[0]);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + static_cast<long>(next), rows.end()),
              std::vector<std::string>(plain.begin() + 2, plain.end()));
    EXPECT_LE(gAboutSeen.widest, gAboutSeen.room);
}

// The pointer over an entry of the list, as a user's mouse would be; the
// point in the list's client coordinates, as the click message carries it.
LPARAM pointAt(HWND list, int index) {
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const POINT client{item.left + 5, (item.top + item.bottom) / 2};
    POINT at = client;
    ClientToScreen(list, &at);
    SetCursorPos(at.x, at.y);
    return MAKELPARAM(client.x, client.y);
}

void CALLBACK closeMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

TEST_F(Win32Window, MouseAndDeleteKeyFollowTheListRules) {
    const std::string a = dir.write("a.txt", "a"), b = dir.write("b.txt", "b"), c = dir.write("c.txt", "c");
    dropFiles(list(), {a, b, c});
    ASSERT_EQ(listCount(list()), 3);
    // A click on the second entry makes it current and selected; Delete removes it.
    const LPARAM second = pointAt(list(), 1);
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, second);
    SendMessageW(list(), WM_LBUTTONUP, 0, second);
    EXPECT_EQ(main().fileList().currentEntry(), 1);
    SendMessageW(list(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(listEntries(list()), (std::vector<std::string>{a, c}));
    // Delete without a current entry does nothing, even with entries selected.
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_ALLSEL, 0);
    SendMessageW(list(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(listCount(list()), 2);
    // A right click on an entry while two are selected keeps the selection;
    // the entry becomes current and the pop-up menu opens (closed again
    // from a timer).
    SetTimer(nullptr, 0, 100, closeMenu);
    SendMessageW(list(), WM_RBUTTONDOWN, MK_RBUTTON, pointAt(list(), 0));
    EXPECT_EQ(main().fileList().currentEntry(), 0);
    EXPECT_EQ(SendMessageW(list(), LB_GETSELCOUNT, 0, 0), 2);
    // A left click below the entries: nothing current, nothing selected.
    RECT client;
    GetClientRect(list(), &client);
    POINT below{5, client.bottom - 3};
    ClientToScreen(list(), &below);
    SetCursorPos(below.x, below.y);
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, client.bottom - 3));
    EXPECT_EQ(main().fileList().currentEntry(), -1);
    EXPECT_EQ(SendMessageW(list(), LB_GETSELCOUNT, 0, 0), 0);
}

// With the fake archiver libraries on the library path (WINEPATH), the
// automatic choice packs first.
TEST_F(Win32Window, CompressedConversionAndRestorationThroughTheArchiverLibraries) {
    if (dllStates().gstrVerCab == absentText("CAB32.DLL")) GTEST_SKIP() << "no archiver libraries on the library path";
    const std::string bytes = randomBytes(20000, 3);
    const std::string file = dir.write("データ.xls", bytes);
    click(control(IDC_CHKOVERWRITE));
    dropFiles(list(), {file});
    click(control(IDC_CMDENC));
    ASSERT_EQ(shown().back(), "変換終了");
    clsManageHowaHead head;
    head.pstrSetFileName(dir.file("データ_E.txt"));
    EXPECT_EQ(head.fudtJudHowaFile(), ckCompressed);

    dropFiles(list(), {dir.file("データ_E.txt")});
    click(control(IDC_CMDDEC));
    EXPECT_EQ(shown().back(), "復元終了");
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"データ.xls"});
}

// 選択ファイルを解凍 on the right-clicked archive, through its library.
TEST_F(Win32Window, ExtractsTheRightClickedArchiveThroughItsLibrary) {
    if (dllStates().gstrVerUnzip == absentText("UNZIP32.DLL")) GTEST_SKIP() << "no archiver libraries on the library path";
    // The fake library's own container: one entry 中身.txt holding "ok".
    const std::string archive = dir.write("データ.zip", std::string("HOWAFAKE1\n\x92\x86\x90\x67.txt\n2\nok"));
    dropFiles(list(), {archive});
    SetTimer(nullptr, 0, 100, closeMenu);
    SendMessageW(list(), WM_RBUTTONDOWN, MK_RBUTTON, pointAt(list(), 0));
    SendMessageW(main().hwnd(), WM_COMMAND, IDM_MELTFILE, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"解凍終了"});
    EXPECT_EQ(listCount(list()), 0);
    EXPECT_EQ(readFile(dir.file("データ") + "\\中身.txt"), "ok");
}

}  // namespace
}  // namespace howa::test
