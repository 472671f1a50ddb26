// Where the options window goes beside the main window, and when the main
// window's move asks for it, all in twips.
#pragma once

#include <cstdint>

namespace howa {

// Right of the main window when the room right of mainLeft + optionsWidth is
// at least optionsWidth, else left of it. The main window's width only
// decides where the right-hand place is, not whether it is taken.
constexpr int dockedLeft(int screenWidth, int mainLeft, int mainWidth, int optionsWidth) {
    return screenWidth - (mainLeft + optionsWidth) >= optionsWidth ? mainLeft + mainWidth : mainLeft - optionsWidth;
}

// The move hook's memory: the last position a move notification gave, as the
// 16-bit halves of the notification. A move to the same place docks nothing.
class MoveFollower {
public:
    // True when the options window is to be docked again.
    bool moved(int x, int y) {
        const int16_t x16 = static_cast<int16_t>(x), y16 = static_cast<int16_t>(y);
        const bool changed = x16 != lastX_ || y16 != lastY_;
        lastX_ = x16;
        lastY_ = y16;
        return changed;
    }

private:
    int16_t lastX_ = 0;
    int16_t lastY_ = 0;
};

// The main window's size state changed (not its first Resize after loading):
// the options window, while it is open through the main window, hides with a
// minimized main window and shows again with a normal one.
enum class MainWindowState { Normal, Minimized, Maximized };
enum class OptionsFollow { Hide, Show, Stay };
constexpr OptionsFollow optionsOnMainResize(MainWindowState state, bool optionFormShow) {
    if (!optionFormShow) return OptionsFollow::Stay;
    if (state == MainWindowState::Minimized) return OptionsFollow::Hide;
    return state == MainWindowState::Normal ? OptionsFollow::Show : OptionsFollow::Stay;
}

}  // namespace howa
