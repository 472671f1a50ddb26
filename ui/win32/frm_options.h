// frmOptions: the small window in which the user edits the options record,
// on two pages of a tab strip, docked beside the main window. Every change
// is written through to the record at once.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/core/dock_rule.h"
#include "app/core/options_rules.h"
#include "app/core/window_ports.h"
#include "dpi_scale.h"
#include "message_loop.h"
#include "settings/options_record.h"
#include "window_base.h"

namespace howa::win32 {

inline constexpr const wchar_t* kOptionsClass = L"HowaOptions";

// The view of the options rules; the main window reaches it as its options
// window port.
class FrmOptions : public Window, public OptionsWindowPort, public OptionsView {
public:
    // kindTexts: the CAB32, UNLHA32 and TAR32 state texts, in that order.
    // onTopColour reads the main window's always-on-top switch.
    FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, MessageLoop& loop, HWND main,
               std::function<int32_t()> onTopColour);
    ~FrmOptions() override;

    // Settings menu (and start-up when it was open at the last exit): docks
    // beside the main window and follows its moves from now on.
    void showDocked() override;
    // The error reporter's request: shown (not docked, not following) with
    // the focus on the compression kind list, on the first page.
    void showForCompressKind() override;
    // The always-on-top state of the main window, whether or not this is open.
    void setTopMost(bool onTop) override;
    // Unloads when loaded: the main window is going away.
    void unload() override { unload(true); }
    // When the main window stays, it goes back into the topmost band.
    void unload(bool mainGoing);

    // OptionsView
    void showControl(OptionsControl id, const ControlState& state) override;
    void showKindEntries(const std::array<std::string, 3>& entries) override;
    void showKindIndex(int index) override;

    // The main window's move hook and minimize / restore.
    void mainMoved(int x, int y);
    void follow(OptionsFollow what);
    // Moves beside the main window by the docking rule.
    void dock();

    bool loaded() const { return hwnd() != nullptr; }
    // Open through the main window and following it.
    bool optionFormShow() const override { return following_; }
    const OptionsRules& rules() const { return rules_; }
    // A control of either page.
    HWND control(int id) const;
    HWND control(OptionsControl id) const;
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

    OptionsRules rules_;
    MessageLoop& loop_;
    HWND main_;
    std::function<int32_t()> onTopColour_;
    HWND tab_ = nullptr;
    HFONT font_ = nullptr;
    DpiScale scale_;
    std::array<HWND, 2> pages_{};
    bool following_ = false;
    // Set while the rules' text goes into the folder box.
    bool showing_ = false;
    MoveFollower moves_;
};

}  // namespace howa::win32
