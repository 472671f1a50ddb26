// The version window as it is designed: its captions, its size and its
// controls. The title and the version lie in the frame beside the list.
#pragma once

#include <cstddef>

#include "howa_version.h"
#include "window_design.h"

namespace howa {

enum class AboutControl { lstDllVer, Frame1, lblTitle, lblVersion, Label1, cmdOK };
inline constexpr int kAboutControlCount = 6;

inline constexpr const char* kAboutCaption = "ﾊﾞｰｼﾞｮﾝ情報";
// The caption the window takes as it loads.
inline constexpr const char* kAboutLoadedCaption = "「ホワリン」のﾊﾞｰｼﾞｮﾝ情報";
inline constexpr int kAboutClientWidth = 4845, kAboutClientHeight = 1740;

inline constexpr ControlDesign<AboutControl> kAboutWindowDesign[kAboutControlCount] = {
    // id, name, kind, place, caption, tool tip, tab stop, enabled, value, frame
    {AboutControl::lstDllVer, "lstDllVer", ControlKind::ListBox, {0, 0, 2610, 1320},
     "", "", false, true},
    // Its top edge, where a caption would stand, lies above the window.
    {AboutControl::Frame1, "Frame1", ControlKind::Frame, {2625, -105, 2220, 1425},
     "", "", false, true},
    {AboutControl::lblTitle, "lblTitle", ControlKind::Label, {630, 315, 1200, 210},
     "ホワリン", "", false, true, 0, AboutControl::Frame1},
    {AboutControl::lblVersion, "lblVersion", ControlKind::Label, {630, 525, 1200, 210},
     "Version " HOWA_VERSION, "", false, true, 0, AboutControl::Frame1},
    {AboutControl::Label1, "Label1", ControlKind::WrappingLabel, {105, 840, 2085, 390},
     "ファイルを空白だけのテキストにして隠します。", "", false, true, 0, AboutControl::Frame1},
    {AboutControl::cmdOK, "cmdOK", ControlKind::CommandButton, {3675, 1365, 1065, 345},
     "OK", "", true, true},
};
static_assert(inIdOrder(kAboutWindowDesign));

constexpr const ControlDesign<AboutControl>& design(AboutControl id) {
    return kAboutWindowDesign[static_cast<std::size_t>(id)];
}

// A control's place from the window's client corner: its frame's added in.
constexpr TwipRect placeInWindow(AboutControl id) { return placeInHolder(kAboutWindowDesign, id); }

}  // namespace howa
