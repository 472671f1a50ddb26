// The windows the main window opens but does not own: the options window and
// the version window. Until they exist, the placeholders below do nothing.
#pragma once

namespace howa {

class OptionsWindowPort {
public:
    virtual ~OptionsWindowPort() = default;
    // Shown without waiting, docked beside the main window (Settings menu).
    virtual void showDocked() {}
    // Shown without waiting, not docked, with the focus on the compression
    // kind list (after "圧縮形式が選択されていません。").
    virtual void showForCompressKind() {}
    // The always-on-top state, whether or not the window is open.
    virtual void setTopMost(bool /*onTop*/) {}
    // Closed when the main window ends.
    virtual void unload() {}
    // Open through the main window (Settings menu or start-up) and following
    // it: what Setting.ini keeps as fOptionFormShow.
    virtual bool optionFormShow() const { return false; }
};

class VersionWindowPort {
public:
    virtual ~VersionWindowPort() = default;
    // Shown modally; returns when closed.
    virtual void showModal() {}
};

}  // namespace howa
