// A user surface for tests: answers come from a script, and everything the
// user would have seen is recorded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/user_surface.h"

namespace howa::test {

struct ShownMessage {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

class ScriptedSurface : public UserSurface {
public:
    // Answers for the questions, in order; when they run out, questions get
    // the accepting answer (Yes / OK).
    std::deque<MsgAnswer> answers;
    // Called at every event pump with the number of pumps so far (to press
    // the stop button at a chosen moment).
    std::function<void(ScriptedSurface&, int)> onPump;
    // Called at every caption change (to act between the phases of a run).
    std::function<void(const std::string&)> onCaption;

    std::vector<ShownMessage> messages;
    std::vector<std::string> captions;
    std::vector<int> progress;
    std::vector<int32_t> followUps;
    int pumps = 0;

    void setProgress(int value) override { progress.push_back(value); }
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        messages.push_back({text, buttons, icon});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers.empty()) return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void setCaption(const std::string& caption) override {
        captions.push_back(caption);
        if (onCaption) onCaption(caption);
    }
    void pumpEvents() override {
        ++pumps;
        if (onPump) onPump(*this, pumps);
    }
    void afterErrorMessage(int32_t number) override { followUps.push_back(number); }
    // The archiver's own dialog: "open ARCHIVE", "NAME PERCENT", "close".
    std::vector<std::string> dialog;
    void archiverDialogOpen(const std::string& archive) override { dialog.push_back("open " + archive); }
    void archiverDialogEntry(const std::string& name, int percent) override {
        dialog.push_back(name + " " + std::to_string(percent));
    }
    void archiverDialogClose() override { dialog.push_back("close"); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
};

}  // namespace howa::test
