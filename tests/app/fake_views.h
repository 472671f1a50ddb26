// Views for the window rules' tests: they keep what they were told, as a
// window's controls would, and record the calls that are events.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/core/file_list_rules.h"
#include "app/core/main_window_rules.h"
#include "app/core/options_rules.h"
#include "app/core/window_ports.h"

namespace howa::test {

// A list box whose text widths are the texts' lengths times a width per
// character that a test may set per text.
class FakeListBox : public ListBoxView {
public:
    std::vector<std::string> entries;
    std::vector<bool> selected;
    int current = -1;
    int extent = -1;  // -1: never set
    std::map<std::string, int> widths;  // overrides of textWidth
    int measured = 0;                   // textWidth calls

    void insertEntry(const std::string& text) override {
        entries.push_back(text);
        selected.push_back(false);
    }
    void removeEntry(int index) override {
        entries.erase(entries.begin() + index);
        selected.erase(selected.begin() + index);
        if (current == index) current = -1;
        else if (current > index) --current;
    }
    int textWidth(const std::string& text) const override {
        ++const_cast<FakeListBox*>(this)->measured;
        auto it = widths.find(text);
        return it != widths.end() ? it->second : static_cast<int>(text.size());
    }
    void setHorizontalExtent(int pixels) override { extent = pixels; }
    int currentEntry() const override { return current; }
    void setCurrentEntry(int index) override { current = index; }
    bool isSelected(int index) const override { return selected[static_cast<size_t>(index)]; }
    void setSelected(int index, bool on) override { selected[static_cast<size_t>(index)] = on; }
    int selectedCount() const override {
        int n = 0;
        for (bool s : selected) n += s;
        return n;
    }
    // One character per entry: "*" selected, "." not.
    std::string selection() const {
        std::string s;
        for (bool on : selected) s += on ? '*' : '.';
        return s;
    }
};

class FakeMainView : public MainWindowView {
public:
    std::array<ControlState, kMainControlCount> shown{};
    std::array<int, kMainControlCount> shows{};
    int32_t colour = 0;
    std::vector<bool> onTop;  // every putOnTop
    std::vector<int> progress;
    int folderFocus = 0;
    // Every taskbar change as "state percent": "normal 40", "none 0".
    std::vector<std::string> taskbar;
    bool active = true;
    int attention = 0;
    std::vector<std::string> notes;  // every notifyDesktop, "summary: body"

    void showControl(MainControl id, const ControlState& state) override {
        shown[static_cast<size_t>(id)] = state;
        ++shows[static_cast<size_t>(id)];
    }
    void showOnTopColour(int32_t c) override { colour = c; }
    void putOnTop(bool on) override { onTop.push_back(on); }
    void showProgress(int value) override { progress.push_back(value); }
    void focusFolderText() override { ++folderFocus; }
    void showTaskbarProgress(TaskbarProgress state, int percent) override {
        static constexpr const char* kNames[] = {"none", "normal", "moving", "paused", "error"};
        taskbar.push_back(std::string(kNames[static_cast<int>(state)]) + " " + std::to_string(percent));
    }
    bool windowActive() const override { return active; }
    void drawAttention() override { ++attention; }
    void notifyDesktop(const std::string& summary, const std::string& body) override {
        notes.push_back(summary + ": " + body);
    }

    const ControlState& of(MainControl id) const { return shown[static_cast<size_t>(id)]; }
};

class FakeOptionsView : public OptionsView {
public:
    std::array<ControlState, kOptionsControlCount> shown{};
    std::array<std::string, 3> entries;
    int index = -2;  // never set

    void showControl(OptionsControl id, const ControlState& state) override { shown[static_cast<size_t>(id)] = state; }
    void showKindEntries(const std::array<std::string, 3>& e) override { entries = e; }
    void showKindIndex(int i) override { index = i; }

    const ControlState& of(OptionsControl id) const { return shown[static_cast<size_t>(id)]; }
};

// The options and version windows as the main window's rules see them: the
// calls, in order, as words.
class RecordingWindows : public OptionsWindowPort, public VersionWindowPort {
public:
    std::vector<std::string> calls;
    bool open = false;

    void showDocked() override {
        calls.push_back("showDocked");
        open = true;
    }
    void showForCompressKind() override { calls.push_back("showForCompressKind"); }
    void setTopMost(bool on) override { calls.push_back(on ? "options on top" : "options not on top"); }
    void unload() override {
        calls.push_back("unload");
        open = false;
    }
    bool optionFormShow() const override { return open; }
    void showModal() override { calls.push_back("version window"); }
};

}  // namespace howa::test
