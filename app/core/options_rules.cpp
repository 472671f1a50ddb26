/*
 * Holds the state of the options window's controls and turns each change into new states for the
 * view and new values in the options record. A click handler first stores its control's value,
 * since the shared apply methods read the check boxes back from that state to decide what else is
 * enabled and how a caption reads. load() runs the other way, sending the record's values through
 * the same handlers. It compares them with the current states, so reset() comes before it when a
 * fresh window is wanted.
 */
#include "options_rules.h"

namespace howa {
namespace {

// The texts for an unticked box are read from the design table, so clearing a box brings back
// exactly the designed caption.
constexpr const char* kCmpAutoCaption = design(OptionsControl::optCmpDec).caption;
constexpr const char* kCmpByHandCaption = "圧縮変換（圧縮形式は手動選択）";
constexpr const char* kPackSame = design(OptionsControl::fraPackDisp).caption;
constexpr const char* kPackChosen = "解凍先（指定された場所に解凍）";

}  // namespace

// The space stays in the key, so "ABC 1.2" gives "ABC " and cannot match an entry starting "ABCD
// ".
std::string kindKey(const std::string& text) {
    const size_t space = text.find(' ');
    return space == std::string::npos ? std::string() : text.substr(0, space + 1);
}

OptionsRules::OptionsRules(OptionsView& view, OptionsRecord& record, std::array<std::string, 3> kindTexts)
    : view_(view), record_(record), kindTexts_(std::move(kindTexts)) {
    // Fills the states without calling the view. The record is held by reference, so it must
    // outlive these rules.
    designStates();
}

void OptionsRules::setEnabled(OptionsControl id, bool on) {
    state(id).enabled = on;
    show(id);
}

void OptionsRules::setCaption(OptionsControl id, const char* caption) {
    state(id).text = caption;
    show(id);
}

void OptionsRules::designStates() {
    for (const auto& d : kOptionsWindowDesign) state(d.id) = designState(d);
    kindIndex_ = -1;
}

void OptionsRules::reset() {
    designStates();
    for (int i = 0; i < kOptionsControlCount; ++i) show(static_cast<OptionsControl>(i));
    kindIndex_ = -1;
    view_.showKindEntries({});
    view_.showKindIndex(-1);
}

void OptionsRules::load() {
    using C = OptionsControl;
    // The three compression kinds, as the probe found them.
    view_.showKindEntries(kindTexts_);

    // The stored values, each running its control's rule as a user's change
    // would: a box set to another value, a selected option button, a changed text.
    if (record_.pintChkSelectCmp != control(C::chkSelectCmp).value) chkSelectCmp_Click(record_.pintChkSelectCmp);
    // The check box had to be set first: optCmpDec_Click writes the box's current value back to
    // the record, so a stored 1 would be overwritten by the designed 0.
    if (record_.pblnOptCmpDec) {
        optCmpDec_Click();
    } else {
        // Deselected: no rule runs.
        state(C::optCmpDec).value = 0;
        show(C::optCmpDec);
    }
    // If both flags were stored as true, optCmpDec_Click has just cleared this one, so the
    // compressed conversion wins.
    if (record_.pblnOptNormalDec) optNormalDec_Click();
    if (record_.pintChkSelectDisp != control(C::chkSelectDisp).value) chkSelectDisp_Click(record_.pintChkSelectDisp);
    if (record_.pstrTxtPackFileDisp != control(C::txtPackFileDisp).text) {
        state(C::txtPackFileDisp).text = record_.pstrTxtPackFileDisp;
        show(C::txtPackFileDisp);
    }

    // The chosen entry, found again by its library's name; a found entry
    // counts as chosen and brings its current text into the record.
    kindIndex_ = flngFindKindIndex(kindKey(record_.pstrCmbKindCmp));
    view_.showKindIndex(kindIndex_);
    // With "ABC 1.0" stored and "ABC 2.0" in the list, the key "ABC " matches and the record now
    // holds "ABC 2.0". Without a match the stored text is kept and no entry is shown as chosen.
    if (kindIndex_ >= 0) record_.pstrCmbKindCmp = kindTexts_[static_cast<size_t>(kindIndex_)];
}

int OptionsRules::flngFindKindIndex(const std::string& key) const {
    for (size_t i = 0; i < kindTexts_.size(); ++i)
        if (kindKey(kindTexts_[i]) == key) return static_cast<int>(i);
    return -1;
}

void OptionsRules::applySelectCmp() {
    const int value = control(OptionsControl::chkSelectCmp).value;
    if (value == 2) return;  // greyed: the controls stay as they are
    setEnabled(OptionsControl::Frame2, value == 1);
    setEnabled(OptionsControl::cmbKindCmp, value == 1);
    setCaption(OptionsControl::optCmpDec, value == 1 ? kCmpByHandCaption : kCmpAutoCaption);
}

// R1
void OptionsRules::chkSelectCmp_Click(int value) {
    state(OptionsControl::chkSelectCmp).value = value;
    show(OptionsControl::chkSelectCmp);
    applySelectCmp();
    record_.pintChkSelectCmp = static_cast<int16_t>(value);
}

// R2
void OptionsRules::optCmpDec_Click() {
    state(OptionsControl::optCmpDec).value = 1;
    state(OptionsControl::optNormalDec).value = 0;
    show(OptionsControl::optNormalDec);
    setEnabled(OptionsControl::Frame1, true);
    setEnabled(OptionsControl::chkSelectCmp, true);
    // Frame2 and the kind list come back only if the box is ticked; optNormalDec_Click may have
    // disabled them.
    applySelectCmp();
    show(OptionsControl::optCmpDec);
    record_.pintChkSelectCmp = static_cast<int16_t>(control(OptionsControl::chkSelectCmp).value);
    record_.pblnOptNormalDec = false;
    record_.pblnOptCmpDec = true;
}

// R3
void OptionsRules::optNormalDec_Click() {
    state(OptionsControl::optNormalDec).value = 1;
    show(OptionsControl::optNormalDec);
    state(OptionsControl::optCmpDec).value = 0;
    show(OptionsControl::optCmpDec);
    // Only the enabled flags change. The box's value and the chosen kind survive, so a ticked box
    // has its list enabled again when optCmpDec_Click runs.
    for (OptionsControl id : {OptionsControl::Frame1, OptionsControl::Frame2, OptionsControl::chkSelectCmp,
                              OptionsControl::cmbKindCmp})
        setEnabled(id, false);
    record_.pblnOptNormalDec = true;
    record_.pblnOptCmpDec = false;
}

void OptionsRules::applySelectDisp() {
    const int value = control(OptionsControl::chkSelectDisp).value;
    if (value == 2) return;
    setEnabled(OptionsControl::cmdSelectDir, value == 1);
    setEnabled(OptionsControl::txtPackFileDisp, value == 1);
    setCaption(OptionsControl::fraPackDisp, value == 1 ? kPackChosen : kPackSame);
}

// R4
void OptionsRules::chkSelectDisp_Click(int value) {
    state(OptionsControl::chkSelectDisp).value = value;
    show(OptionsControl::chkSelectDisp);
    applySelectDisp();
    record_.pintChkSelectDisp = static_cast<int16_t>(value);
}

void OptionsRules::cmbKindCmp_Click(int index) {
    // Keeps -1 (no entry) and other bad indexes away from the array; the earlier choice then
    // stands.
    if (index < 0 || index >= static_cast<int>(kindTexts_.size())) return;
    kindIndex_ = index;
    record_.pstrCmbKindCmp = kindTexts_[static_cast<size_t>(index)];
}

void OptionsRules::txtPackFileDisp_Change(const std::string& text) {
    // The view is not told, as the text came from its own box; packFolderChosen, whose text comes
    // from elsewhere, shows it afterwards.
    state(OptionsControl::txtPackFileDisp).text = text;
    record_.pstrTxtPackFileDisp = text;
}

void OptionsRules::packFolderChosen(const std::string& folder) {
    if (folder.empty()) return;
    txtPackFileDisp_Change(folder);
    show(OptionsControl::txtPackFileDisp);
}

void OptionsRules::prepareKindChoice() {
    if (control(OptionsControl::optCmpDec).value != 1) optCmpDec_Click();
    // A greyed box (2) is ticked here too, which enables the list.
    if (control(OptionsControl::chkSelectCmp).value != 1) chkSelectCmp_Click(1);
}

}  // namespace howa
