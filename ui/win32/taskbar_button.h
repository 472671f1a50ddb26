// The main window's taskbar button: the run's progress on it (through the
// shell's ITaskbarList3) and a flash that asks for the user's eye. Where the
// shell has no such button (an older system, wine without a taskbar) every
// call does nothing.
#pragma once

#include <windows.h>

#include "app/core/main_window_rules.h"

struct ITaskbarList3;

namespace howa::win32 {

class TaskbarButton {
public:
    TaskbarButton() = default;
    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;
    ~TaskbarButton();

    // The top-level window the button belongs to.
    void attach(HWND window);
    // The shell's word that the button exists (again, after Explorer came
    // back): true when msg was it; the last progress is put back on it.
    bool buttonCreated(UINT msg);

    void show(TaskbarProgress state, int percent);
    // Flashes the button until the window comes to the front.
    void flash();

    // What the button was last told; whether the shell took it.
    TaskbarProgress state() const { return state_; }
    int percent() const { return percent_; }
    bool shellAnswered() const { return shellAnswered_; }
    int flashes() const { return flashes_; }

private:
    void connect();
    void apply();

    HWND window_ = nullptr;
    UINT createdMessage_ = 0;
    ITaskbarList3* list_ = nullptr;
    bool tried_ = false;  // asked for once; again only when the button is made anew
    TaskbarProgress state_ = TaskbarProgress::None;
    int percent_ = 0;
    bool shellAnswered_ = false;
    int flashes_ = 0;
};

}  // namespace howa::win32
