// Every message box of the window goes through here: the caption is the
// application title, icons and buttons as the caller asks. Tests script the
// answers and read back what was shown.
#pragma once

#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/user_surface.h"

namespace howa {

inline constexpr const char* kAppTitle = "howa";

struct ShownBox {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

class MessageService {
public:
    MsgAnswer show(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon);
    // A box with no window of its own under it, kept above every window
    // (the running copy's main window may be always on top).
    MsgAnswer showAboveAll(const std::string& text, MsgButtons buttons, MsgIcon icon);

    // Scripted mode: no box is shown; questions take the answers in order and
    // then the accepting one (Yes / OK). onShow runs after each recorded box.
    void script(std::deque<MsgAnswer> answers = {});
    bool scripted() const { return scripted_; }
    std::function<void(const ShownBox&)> onShow;

    const std::vector<ShownBox>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    void clear() { shown_.clear(); }

private:
    MsgAnswer ask(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon);

    bool scripted_ = false;
    bool aboveAll_ = false;
    std::deque<MsgAnswer> answers_;
    std::vector<ShownBox> shown_;
};

}  // namespace howa
