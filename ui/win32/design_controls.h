// The Win32 control of each kind a window's design names, and what every
// window reads from its controls and sets on them alike.
#pragma once

#include <windows.h>

#include <string>

#include "app/core/window_design.h"

namespace howa::win32 {

// A child control of the kind (a list box is the window's own class: not
// made here), one pixel large until the window places it. An option
// button that opens a group is the group's one tab stop; the control after
// the last one of a group opens the next group.
HWND makeControl(HWND parent, int id, ControlKind kind, const char* caption, bool tabStop, bool enabled,
                 bool opensGroup);

// Whether the row at index opens a group of option buttons, or the group of
// what follows them.
template <typename Id, std::size_t N>
bool opensGroup(const ControlDesign<Id> (&rows)[N], std::size_t index) {
    const bool option = rows[index].kind == ControlKind::OptionButton;
    return index > 0 && option != (rows[index - 1].kind == ControlKind::OptionButton);
}

template <typename Id, std::size_t N>
HWND makeControl(HWND parent, int id, const ControlDesign<Id> (&rows)[N], std::size_t index) {
    const ControlDesign<Id>& d = rows[index];
    return makeControl(parent, id, d.kind, d.caption, d.tabStop, d.enabled, opensGroup(rows, index));
}

// A check box's or option button's value: 0 clear, 1 ticked, 2 greyed.
int boxValue(HWND box);
// Greyed makes a box three-state.
void setBoxValue(HWND box, int value);
std::string windowText(HWND control);
// The size of text drawn in font on control's surface.
SIZE textSize(HWND control, HFONT font, const std::wstring& text);

}  // namespace howa::win32
