// The options window's rules, once for every window toolkit: R1 to R4 (which
// controls are enabled and how two captions read), the write-through of every
// change into the options record, the load from the record and the choice of
// the compression kind entry found again by its library's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main_window_rules.h"
#include "options_window_design.h"
#include "settings/options_record.h"

namespace howa {

class OptionsView {
public:
    virtual ~OptionsView() = default;
    // An option button's value is 1 when it is selected.
    virtual void showControl(OptionsControl id, const ControlState& state) = 0;
    virtual void showKindEntries(const std::array<std::string, 3>& entries) = 0;
    // -1: no entry chosen.
    virtual void showKindIndex(int index) = 0;
};

// The key under which a compression kind entry is kept: up to and including
// its first space ("" when it has none).
std::string kindKey(const std::string& text);

class OptionsRules {
public:
    // kindTexts: the CAB32, UNLHA32 and TAR32 state texts, in that order.
    OptionsRules(OptionsView& view, OptionsRecord& record, std::array<std::string, 3> kindTexts);

    // The controls as they are before a load, shown: a fresh window every
    // time. (Until then the rules hold the design states without showing them.)
    void reset();
    // Fills the kind list, sets every control from the record (each set runs
    // its control's rule, a deselected option button runs nothing) and finds
    // the chosen kind again.
    void load();

    // The user's clicks.
    void chkSelectCmp_Click(int value);  // R1
    void optCmpDec_Click();              // R2
    void optNormalDec_Click();           // R3
    void chkSelectDisp_Click(int value); // R4
    void cmbKindCmp_Click(int index);
    void txtPackFileDisp_Change(const std::string& text);
    // The folder browser's answer ("" when cancelled).
    void packFolderChosen(const std::string& folder);
    // The error reporter's request: a compressed conversion with a chosen
    // kind, so that the kind list can take the focus.
    void prepareKindChoice();

    // The index of the first entry whose key equals key, or -1.
    int flngFindKindIndex(const std::string& key) const;
    int kindIndex() const { return kindIndex_; }
    const ControlState& control(OptionsControl id) const { return controls_[static_cast<size_t>(id)]; }
    OptionsRecord& record() { return record_; }

private:
    ControlState& state(OptionsControl id) { return controls_[static_cast<size_t>(id)]; }
    void show(OptionsControl id) { view_.showControl(id, control(id)); }
    void setEnabled(OptionsControl id, bool on);
    void setCaption(OptionsControl id, const char* caption);
    void designStates();
    void applySelectCmp();
    void applySelectDisp();

    OptionsView& view_;
    OptionsRecord& record_;
    std::array<std::string, 3> kindTexts_;
    std::array<ControlState, kOptionsControlCount> controls_;
    int kindIndex_ = -1;
};

}  // namespace howa
