// The options window as it is designed: its caption, its size, the tab
// strip's pages and the controls on them.
#pragma once

#include <cstddef>

#include "window_design.h"

namespace howa {

enum class OptionsControl {
    fraSample1, optNormalDec, optCmpDec, Frame1, chkSelectCmp, Frame2, cmbKindCmp, fraPackDisp, chkSelectDisp,
    txtPackFileDisp, cmdSelectDir
};
inline constexpr int kOptionsControlCount = 11;

inline constexpr const char* kOptionsCaption = "ホワリン-ｵﾌﾟｼｮﾝ";
inline constexpr int kOptionsClientWidth = 3825, kOptionsClientHeight = 3330;
// The tab strip fills picTab; the pages cover the strip's display area.
inline constexpr TwipRect kOptionsTabPlace{0, 0, 3735, 3330};
inline constexpr const char* kOptionsPages[] = {"一般", "簡易解凍設定"};

inline constexpr ControlDesign<OptionsControl> kOptionsWindowDesign[kOptionsControlCount] = {
    // id, name, kind, place, caption, tool tip, tab stop, enabled, value, frame, page
    {OptionsControl::fraSample1, "fraSample1", ControlKind::Frame, {120, 240, 3495, 735},
     "変換形式", "", false, true},
    {OptionsControl::optNormalDec, "optNormalDec", ControlKind::OptionButton, {240, 240, 2055, 180},
     "1.08以前のの標準変換", "", true, true, 0, OptionsControl::fraSample1},
    {OptionsControl::optCmpDec, "optCmpDec", ControlKind::OptionButton, {240, 480, 3135, 180},
     "圧縮変換（圧縮形式は自動選択）", "", true, true, 1, OptionsControl::fraSample1},
    {OptionsControl::Frame1, "Frame1", ControlKind::Frame, {120, 1200, 3495, 1575},
     "圧縮形式", "", false, true},
    {OptionsControl::chkSelectCmp, "chkSelectCmp", ControlKind::CheckBox, {240, 240, 1935, 180},
     "圧縮形式を選択する", "", true, true, 0, OptionsControl::Frame1},
    {OptionsControl::Frame2, "Frame2", ControlKind::Frame, {240, 600, 3015, 855},
     "圧縮形式の選択", "", false, false, 0, OptionsControl::Frame1},
    {OptionsControl::cmbKindCmp, "cmbKindCmp", ControlKind::ComboBox, {120, 360, 2775, 300},
     "", "", true, false, 0, OptionsControl::Frame2},
    {OptionsControl::fraPackDisp, "fraPackDisp", ControlKind::Frame, {120, 240, 3495, 1185},
     "解凍先（書庫と同じ場所に解凍）", "", false, true, 0, {}, 1},
    {OptionsControl::chkSelectDisp, "chkSelectDisp", ControlKind::CheckBox, {120, 360, 1695, 255},
     "解凍先を指定する", "", true, true, 0, OptionsControl::fraPackDisp, 1},
    {OptionsControl::txtPackFileDisp, "txtPackFileDisp", ControlKind::TextBox, {120, 720, 2895, 270},
     "", "", true, false, 0, OptionsControl::fraPackDisp, 1},
    {OptionsControl::cmdSelectDir, "cmdSelectDir", ControlKind::CommandButton, {3020, 720, 255, 270},
     "...", "", true, false, 0, OptionsControl::fraPackDisp, 1},
};
static_assert(inIdOrder(kOptionsWindowDesign));

constexpr const ControlDesign<OptionsControl>& design(OptionsControl id) {
    return kOptionsWindowDesign[static_cast<std::size_t>(id)];
}

// A control's place from its page's corner: its frames' places added in.
constexpr TwipRect placeOnPage(OptionsControl id) { return placeInHolder(kOptionsWindowDesign, id); }

}  // namespace howa
