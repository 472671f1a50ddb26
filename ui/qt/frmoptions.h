// frmOptions: the small window in which the user edits the options record,
// on two pages of a tab strip. Every change is written through at once. Its
// rules live in OptionsRules; this is the Qt view over them, with the tab
// strip, the docking beside the main window and the topmost band.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "app/core/dock_rule.h"
#include "app/core/options_rules.h"
#include "controls/tab_strip.h"
#include "options_host.h"
#include "settings/options_record.h"

namespace howa {

class FrmOptions : public QWidget, public OptionsView {
    Q_OBJECT
public:
    // kindTexts: the CAB32, UNLHA32 and TAR32 state texts, in that order.
    FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, OptionsHost& host);
    ~FrmOptions() override;

    // Settings menu (and start-up when it was open at the last exit): docks
    // beside the main window and follows it from now on.
    void showDocked();
    // The error reporter's request: shown (not docked) with the focus on the
    // compression kind list, on the first page.
    void showForCompressKind();
    // Shown without waiting; loads the window first when needed.
    void showWindow();
    // The always-on-top state of the main window, whether or not this is open.
    void setTopMost(bool onTop);
    // Unloads when loaded. When the main window is going away itself, it is
    // not put back into the topmost band.
    void unload(bool mainGoing = false);

    bool loaded() const { return mblnLoaded; }
    // Open through the main window, following its moves.
    bool gblnOptionFormShow() const { return mblnOptionFormShow; }
    // Moves beside the main window by the docking rule.
    void dock();

    OptionsRecord& record() { return mRecord; }
    cTabStrip* tabStrip() const { return clsTabStrip.get(); }
    // The shared index of a list entry: the text up to and including its first space.
    int flngFindKindIndex(const std::string& key) const { return rules_.flngFindKindIndex(key); }

    // OptionsView
    void showControl(OptionsControl id, const ControlState& state) override;
    void showKindEntries(const std::array<std::string, 3>& entries) override;
    void showKindIndex(int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void resetControls();
    void Form_Load();
    void Form_Unload(bool mainGoing = false);
    void installMoveHook();
    void removeMoveHook();
    void showPages();
    QWidget* widgetOf(OptionsControl id) const;

    void cmdSelectDir_Click();
    void clsTabStrip_Click();

    OptionsRecord& mRecord;
    OptionsHost& mHost;
    OptionsRules rules_;
    std::unique_ptr<cTabStrip> clsTabStrip;
    bool mblnLoaded = false;
    bool mblnOptionFormShow = false;
    bool mblnHooked = false;
    MoveFollower mMoves;

    QFrame* picTab = nullptr;
    std::array<QFrame*, 2> fraTabSheet{};
    // Every control by its id, made from the design table; by name the
    // ones the view reads or resets.
    std::array<QWidget*, kOptionsControlCount> mControls{};
    QComboBox* cmbKindCmp = nullptr;
    QLineEdit* txtPackFileDisp = nullptr;
};

}  // namespace howa
