// The options window's rules over a fake view: R1 to R4 after a load and
// after clicks, the write-through into the record, the chosen kind found
// again by its library's name; the docking rule and the move hook's memory.
#include <gtest/gtest.h>

#include "app/core/dock_rule.h"
#include "app/core/options_rules.h"
#include "fake_views.h"

namespace howa {
namespace {

using O = OptionsControl;

const std::array<std::string, 3> kKinds{"CAB32.DLL ....Version. 1.20", "UNLHA32.DLL ....なし",
                                        "TAR32.DLL ....Version. 0.05"};
constexpr const char* kAuto = "圧縮変換（圧縮形式は自動選択）";
constexpr const char* kByHand = "圧縮変換（圧縮形式は手動選択）";
constexpr const char* kSame = "解凍先（書庫と同じ場所に解凍）";
constexpr const char* kChosen = "解凍先（指定された場所に解凍）";

struct Options {
    test::FakeOptionsView view;
    OptionsRecord record;
    OptionsRules rules{view, record, kKinds};

    void load() {
        rules.reset();
        rules.load();
    }
    // Enabled controls as letters: F Frame1, C chkSelectCmp, f Frame2, K
    // cmbKindCmp, T txtPackFileDisp, S cmdSelectDir; "-" disabled.
    std::string enabled() const {
        std::string s;
        for (auto [id, letter] : {std::pair{O::Frame1, 'F'}, {O::chkSelectCmp, 'C'}, {O::Frame2, 'f'},
                                  {O::cmbKindCmp, 'K'}, {O::txtPackFileDisp, 'T'}, {O::cmdSelectDir, 'S'}})
            s += view.of(id).enabled ? letter : '-';
        return s;
    }
};

TEST(OptionsRules, LoadingAppliesTheRulesToTheStoredValues) {
    const struct {
        const char* name;
        bool cmpDec, normalDec;
        int selectCmp, selectDisp;
        int cmpShown, normalShown;  // option buttons selected
        const char* enabled;
        const char* cmpCaption;
        const char* packCaption;
        bool cmpAfter, normalAfter;  // the record after loading
    } rows[] = {
        {"first run", true, false, 0, 0, 1, 0, "FC----", kAuto, kSame, true, false},
        {"format by hand", true, false, 1, 0, 1, 0, "FCfK--", kByHand, kSame, true, false},
        {"neither option stored", false, false, 0, 0, 0, 0, "FC----", kAuto, kSame, false, false},
        {"standard with format ticked", false, true, 1, 0, 0, 1, "------", kByHand, kSame, false, true},
        // R2 clears the standard option in the record before it is looked at.
        {"both options stored", true, true, 0, 0, 1, 0, "FC----", kAuto, kSame, true, false},
        {"extraction folder chosen", true, false, 0, 1, 1, 0, "FC--TS", kAuto, kChosen, true, false},
        {"greyed boxes change no control", true, false, 2, 2, 1, 0, "FC----", kAuto, kSame, true, false},
    };
    for (const auto& r : rows) {
        Options o;
        o.record.pblnOptCmpDec = r.cmpDec;
        o.record.pblnOptNormalDec = r.normalDec;
        o.record.pintChkSelectCmp = static_cast<int16_t>(r.selectCmp);
        o.record.pintChkSelectDisp = static_cast<int16_t>(r.selectDisp);
        o.record.pstrTxtPackFileDisp = "/srv/unpacked";
        o.load();
        EXPECT_EQ(o.view.of(O::optCmpDec).value, r.cmpShown) << r.name;
        EXPECT_EQ(o.view.of(O::optNormalDec).value, r.normalShown) << r.name;
        EXPECT_EQ(o.enabled(), r.enabled) << r.name;
        EXPECT_EQ(o.view.of(O::optCmpDec).text, r.cmpCaption) << r.name;
        EXPECT_EQ(o.view.of(O::fraPackDisp).text, r.packCaption) << r.name;
        EXPECT_EQ(o.view.of(O::chkSelectCmp).value, r.selectCmp) << r.name;
        EXPECT_EQ(o.view.of(O::chkSelectDisp).value, r.selectDisp) << r.name;
        EXPECT_EQ(o.view.of(O::txtPackFileDisp).text, "/srv/unpacked") << r.name;
        EXPECT_EQ(o.view.entries, kKinds) << r.name;
        EXPECT_EQ(o.record.pblnOptCmpDec, r.cmpAfter) << r.name;
        EXPECT_EQ(o.record.pblnOptNormalDec, r.normalAfter) << r.name;
        EXPECT_EQ(o.record.pintChkSelectCmp, r.selectCmp) << r.name;
    }
}

// A fresh load after changes starts from the design state, not from what
// the last load left.
TEST(OptionsRules, EveryLoadStartsFromTheDesign) {
    Options o;
    o.record.pblnOptCmpDec = false;
    o.record.pblnOptNormalDec = true;
    o.record.pintChkSelectDisp = 1;
    o.load();
    EXPECT_EQ(o.enabled(), "----TS");
    o.record = OptionsRecord{};
    o.load();
    EXPECT_EQ(o.enabled(), "FC----");
    EXPECT_EQ(o.view.of(O::optCmpDec).value, 1);
    EXPECT_EQ(o.view.of(O::optNormalDec).value, 0);
    EXPECT_EQ(o.view.of(O::fraPackDisp).text, kSame);
}

TEST(OptionsRules, ClicksWriteThrough) {
    Options o;
    o.load();
    OptionsRecord& r = o.record;
    o.rules.chkSelectCmp_Click(1);  // R1
    EXPECT_EQ(r.pintChkSelectCmp, 1);
    EXPECT_EQ(o.enabled(), "FCfK--");
    EXPECT_EQ(o.view.of(O::optCmpDec).text, kByHand);
    o.rules.cmbKindCmp_Click(2);
    EXPECT_EQ(r.pstrCmbKindCmp, kKinds[2]);
    EXPECT_EQ(r.pTypeOfCmp(), 2);

    o.rules.optNormalDec_Click();  // R3: the caption stays
    EXPECT_TRUE(r.pblnOptNormalDec && !r.pblnOptCmpDec);
    EXPECT_EQ(o.enabled(), "------");
    EXPECT_EQ(o.view.of(O::optCmpDec).text, kByHand);
    EXPECT_EQ(o.view.of(O::optCmpDec).value, 0);

    o.rules.optCmpDec_Click();  // R2 applies R1 to the box as it is
    EXPECT_TRUE(!r.pblnOptNormalDec && r.pblnOptCmpDec);
    EXPECT_EQ(o.enabled(), "FCfK--");
    EXPECT_EQ(o.view.of(O::optNormalDec).value, 0);

    o.rules.chkSelectCmp_Click(0);
    EXPECT_EQ(r.pTypeOfCmp(), 7);
    EXPECT_EQ(o.view.of(O::optCmpDec).text, kAuto);

    o.rules.chkSelectDisp_Click(1);  // R4
    EXPECT_EQ(o.enabled(), "FC--TS");
    EXPECT_EQ(o.view.of(O::fraPackDisp).text, kChosen);
    o.rules.txtPackFileDisp_Change("/data/x");
    EXPECT_EQ(r.pPackDisp(), "/data/x");
    o.rules.packFolderChosen("");  // cancelled
    EXPECT_EQ(r.pstrTxtPackFileDisp, "/data/x");
    o.rules.packFolderChosen("/chosen");
    EXPECT_EQ(r.pstrTxtPackFileDisp, "/chosen");
    EXPECT_EQ(o.view.of(O::txtPackFileDisp).text, "/chosen");
    o.rules.chkSelectDisp_Click(0);
    EXPECT_EQ(r.pPackDisp(), "");
    EXPECT_EQ(o.enabled(), "FC----");
}

TEST(OptionsRules, TheChosenKindIsFoundAgainByItsLibrarysName) {
    const struct {
        std::string stored;
        int index;
        std::string after;
    } rows[] = {
        {kKinds[1], 1, kKinds[1]},
        {"TAR32.DLL ....Version. 0.95", 2, kKinds[2]},  // another version since
        {"CAB32.DLL ....なし", 0, kKinds[0]},            // installed since
        {"形式の選択", -1, "形式の選択"},
        {"", -1, ""},
        {"CAB32.DLL", -1, "CAB32.DLL"},  // no space: no key
    };
    for (const auto& r : rows) {
        Options o;
        o.record.pintChkSelectCmp = 1;
        o.record.pstrCmbKindCmp = r.stored;
        o.load();
        EXPECT_EQ(o.view.index, r.index) << r.stored;
        EXPECT_EQ(o.rules.kindIndex(), r.index) << r.stored;
        EXPECT_EQ(o.record.pstrCmbKindCmp, r.after) << r.stored;
    }
    EXPECT_EQ(kindKey("CAB32.DLL ....なし"), "CAB32.DLL ");
    EXPECT_EQ(kindKey("CAB32.DLL"), "");
}

// The error reporter's request makes the kind list usable.
TEST(OptionsRules, KindChoiceIsPreparedForTheErrorReporter) {
    Options o;
    o.record.pblnOptCmpDec = false;
    o.record.pblnOptNormalDec = true;
    o.load();
    o.rules.prepareKindChoice();
    EXPECT_EQ(o.enabled(), "FCfK--");
    EXPECT_TRUE(o.record.pblnOptCmpDec);
    EXPECT_EQ(o.record.pintChkSelectCmp, 1);
}

TEST(DockRule, RightWhenThereIsRoomElseLeft) {
    const struct {
        int mainLeft, mainWidth, left;
    } rows[] = {
        // A 15360-twip screen and an options window 3825 twips wide.
        {8000, 4590, 8000 - 3825},                                   // room 3535: left
        {7000, 4590, 7000 + 4590},                                   // room 4535: right
        {7000, 9000, 16000},                                         // wide main: right, past the edge
        {15360 - 2 * 3825, 4590, 15360 - 2 * 3825 + 4590},           // room exactly the width: right
        {15360 - 2 * 3825 + 1, 4590, 15360 - 3 * 3825 + 1},          // one short: left, off the screen
    };
    for (const auto& r : rows) EXPECT_EQ(dockedLeft(15360, r.mainLeft, r.mainWidth, 3825), r.left) << r.mainLeft;
}

TEST(DockRule, OnlyAMoveToAnotherPlaceDocks) {
    MoveFollower moves;
    EXPECT_FALSE(moves.moved(0, 0));  // the start position
    EXPECT_TRUE(moves.moved(10, 20));
    EXPECT_FALSE(moves.moved(10, 20));
    EXPECT_TRUE(moves.moved(10, 21));
    EXPECT_TRUE(moves.moved(11, 21));
    // The notification carries 16-bit halves: 65531 is -5 again.
    EXPECT_TRUE(moves.moved(-5, 21));
    EXPECT_FALSE(moves.moved(65536 - 5, 21));
}

TEST(DockRule, TheOptionsWindowFollowsMinimizeAndRestore) {
    using S = MainWindowState;
    using F = OptionsFollow;
    const struct {
        S state;
        bool open;
        F follow;
    } rows[] = {
        {S::Minimized, true, F::Hide}, {S::Normal, true, F::Show}, {S::Maximized, true, F::Stay},
        {S::Minimized, false, F::Stay}, {S::Normal, false, F::Stay},  // not open through the main window
    };
    for (const auto& r : rows) EXPECT_EQ(optionsOnMainResize(r.state, r.open), r.follow);
}

}  // namespace
}  // namespace howa
