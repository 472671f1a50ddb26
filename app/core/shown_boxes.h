// What every window's message service keeps besides its box: the boxes shown,
// in order, and the scripted mode of the tests, where no box appears and
// questions take the answers given.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/user_surface.h"

namespace howa {

struct ShownBox {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

class ShownBoxes {
public:
    // Scripted mode: no box is shown; questions take the answers in order and
    // then the accepting one (Yes / OK). onShow runs after each recorded box.
    void script(std::deque<MsgAnswer> answers = {}) {
        scripted_ = true;
        answers_ = std::move(answers);
    }
    bool scripted() const { return scripted_; }
    std::function<void(const ShownBox&)> onShow;

    const std::vector<ShownBox>& shown() const { return shown_; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : shown_) out.push_back(box.text);
        return out;
    }
    void clear() { shown_.clear(); }

protected:
    void record(const std::string& text, MsgButtons buttons, MsgIcon icon) { shown_.push_back({text, buttons, icon}); }
    void recorded() const {
        if (onShow) onShow(shown_.back());
    }
    // The answer in scripted mode.
    MsgAnswer scriptedAnswer(MsgButtons buttons) {
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers_.empty()) return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }

private:
    bool scripted_ = false;
    std::deque<MsgAnswer> answers_;
    std::vector<ShownBox> shown_;
};

}  // namespace howa
