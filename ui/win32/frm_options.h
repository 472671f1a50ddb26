// frmOptions: the small window in which the user edits the options record,
// on two pages of a tab strip, docked beside the main window. Every change
// is written through to the record at once.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dpi_scale.h"
#include "message_loop.h"
#include "settings/options_record.h"
#include "window_base.h"

namespace howa::win32 {

inline constexpr const wchar_t* kOptionsClass = L"HowaOptions";

class FrmOptions : public Window {
public:
    // kindTexts: the CAB32, UNLHA32 and TAR32 state texts, in that order.
    // onTopColour reads the main window's always-on-top switch.
    FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, MessageLoop& loop, HWND main,
               std::function<int32_t()> onTopColour);
    ~FrmOptions() override;

    // Settings menu (and start-up when it was open at the last exit): docks
    // beside the main window and follows its moves from now on.
    void showDocked();
    // The error reporter's request: shown (not docked, not following) with
    // the focus on the compression kind list, on the first page.
    void showForCompressKind();
    // The always-on-top state of the main window, whether or not this is open.
    void setTopMost(bool onTop);
    // Unloads when loaded; when the main window is going away itself, it is
    // not put back into the topmost band.
    void unload(bool mainGoing = false);

    // The main window's move hook and minimize / restore.
    void mainMoved(int x, int y);
    void mainMinimized(bool minimized);
    // Moves beside the main window by the docking rule.
    void dock();

    bool loaded() const { return hwnd() != nullptr; }
    // Open through the main window and following it.
    bool optionFormShow() const { return following_; }
    HWND control(int id) const { return GetDlgItem(hwnd(), id); }
    HWND tabStrip() const { return tab_; }
    // 1-based, as the tab strip counts.
    int selectedPage() const;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Form_Load();
    void Form_Unload(bool mainGoing);
    void createControls();
    void showPages();
    void onCommand(int id, UINT code);
    bool mainOnTopGreen() const;
    bool mainOnTopMode() const;
    int boxValue(int id) const;
    void setBoxValue(int id, int value);
    std::string text(int id) const;
    void setText(int id, const std::string& text);

    void chkSelectCmp_Click();
    void optCmpDec_Click();
    void optNormalDec_Click();
    void chkSelectDisp_Click();
    void cmbKindCmp_Click();
    void cmdSelectDir_Click();
    int flngFindKindIndex(const std::string& key) const;

    OptionsRecord& record_;
    std::array<std::string, 3> kindTexts_;
    MessageLoop& loop_;
    HWND main_;
    std::function<int32_t()> onTopColour_;
    HWND tab_ = nullptr;
    HFONT font_ = nullptr;
    DpiScale scale_;
    std::array<std::vector<HWND>, 2> pages_;
    bool following_ = false;
    int16_t lastMoveX_ = 0;
    int16_t lastMoveY_ = 0;
};

// The key under which a compression kind entry is kept: up to and including
// its first space ("" when it has none).
std::string kindKey(const std::string& text);

}  // namespace howa::win32
