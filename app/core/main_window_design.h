// The main window as it is designed: its caption, its size and its controls.
#pragma once

#include <cstddef>

#include "window_design.h"

namespace howa {

// The order is the row order of kMainWindowDesign, since design() turns an id straight into an
// index; a new control needs its row at the same position and kMainControlCount raised.
enum class MainControl {
    lstFile, chkPDisp, chkOverWrite, cmdOnTop, txtFileDisp, cmdSHWFolder, cmdEnc, cmdDec, Label1, chkPrgShow, picPrgSep
};
inline constexpr int kMainControlCount = 11;

inline constexpr const char* kMainCaption = "ホワリン";
// The client area, and the window's place on the screen at its first start.
inline constexpr int kMainClientWidth = 4590, kMainClientHeight = 3045;
inline constexpr int kMainLeft = 2340, kMainTop = 2235;

// The right edges meet at 4575: the list's 0 + 4575, cmdOnTop's 4440 + 135 and the two run
// buttons' 3600 + 975. txtFileDisp and cmdSHWFolder start disabled; MainWindowRules enables them
// when chkPDisp is ticked. The captions of cmdEnc and cmdDec also matter at run time:
// MainWindowRules::press takes a button whose text differs from its caption here as a request to
// stop.
inline constexpr ControlDesign<MainControl> kMainWindowDesign[kMainControlCount] = {
    // id, name, kind, place, caption, tool tip, tab stop, enabled
    {MainControl::lstFile, "lstFile", ControlKind::ListBox, {0, 0, 4575, 1860},
     "", "D&Dでファイルを追加", true, true},
    {MainControl::chkPDisp, "chkPDisp", ControlKind::CheckBox, {120, 1920, 1215, 180},
     "出力先指定", "", true, true},
    {MainControl::chkOverWrite, "chkOverWrite", ControlKind::CheckBox, {1425, 1920, 2175, 180},
     "変換後元ファイルを削除", "", true, true},
    {MainControl::cmdOnTop, "cmdOnTop", ControlKind::ColourButton, {4440, 1920, 135, 180},
     "", "最前面に表示", false, true},
    {MainControl::txtFileDisp, "txtFileDisp", ControlKind::TextBox, {120, 2160, 3135, 270},
     "C:\\", "", true, false},
    {MainControl::cmdSHWFolder, "cmdSHWFolder", ControlKind::CommandButton, {3255, 2160, 255, 270},
     "...", "フォルダを選択してください。", true, false},
    {MainControl::cmdEnc, "cmdEnc", ControlKind::CommandButton, {3600, 2160, 975, 375},
     "変換(&E)", "リスト上のファイルを変換します。", true, true},
    {MainControl::cmdDec, "cmdDec", ControlKind::CommandButton, {3600, 2640, 975, 375},
     "復元(&D)", "リスト上のファイルを復元します。", true, true},
    {MainControl::Label1, "Label1", ControlKind::Label, {105, 2625, 720, 180},
     "進行状況", "", false, true},
    {MainControl::chkPrgShow, "chkPrgShow", ControlKind::CheckBox, {945, 2625, 1215, 180},
     "表示しない", "処理速度向上", true, true},
    {MainControl::picPrgSep, "picPrgSep", ControlKind::PictureBox, {90, 2835, 3120, 135},
     "", "", false, true},
};

// Stops the build when a row is out of place, which would make design() hand out another control's
// row.
static_assert(inIdOrder(kMainWindowDesign));

constexpr const ControlDesign<MainControl>& design(MainControl id) {
    return kMainWindowDesign[static_cast<std::size_t>(id)];
}

}  // namespace howa
