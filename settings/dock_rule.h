// Where the options window goes beside the main window, all in twips.
#pragma once

namespace howa {

// Right of the main window when the room right of mainLeft + optionsWidth is
// at least optionsWidth, else left of it. The main window's width only
// decides where the right-hand place is, not whether it is taken.
constexpr int dockedLeft(int screenWidth, int mainLeft, int mainWidth, int optionsWidth) {
    return screenWidth - (mainLeft + optionsWidth) >= optionsWidth ? mainLeft + mainWidth : mainLeft - optionsWidth;
}

}  // namespace howa
