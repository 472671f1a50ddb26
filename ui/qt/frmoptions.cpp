#include "frmoptions.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <cmath>

#include "controls/browse_folder.h"
#include "controls/check_state.h"
#include "app/core/dock_rule.h"
#include "controls/fit_layout.h"
#include "settings/settings_file.h"
#include "controls/twips.h"
#include "controls/ui_font.h"
#include "window_controls.h"

namespace howa {
namespace {

constexpr const char* kFolderPrompt = "出力先フォルダを選択してください";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Option buttons of one frame exclude each other; clearing one needs the
// exclusion off for a moment.
void setOption(QRadioButton* button, bool selected) {
    if (button->isChecked() == selected) return;
    button->setAutoExclusive(false);
    button->setChecked(selected);
    button->setAutoExclusive(true);
}

}  // namespace

FrmOptions::FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, OptionsHost& host)
    : QWidget(nullptr), mRecord(record), mHost(host), rules_(*this, record, std::move(kindTexts)) {
    setObjectName("frmOptions");
    setWindowTitle(kOptionsCaption);
    // Fixed dialog border, no minimize or maximize button; a tool window
    // stays out of the taskbar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    buildControls();
}

FrmOptions::~FrmOptions() {
    // The main window may already be gone at the program's end.
    if (mblnLoaded) Form_Unload(true);
}

void FrmOptions::buildControls() {
    TwipScale tw(this);
    setFixedSize(tw.x(kOptionsClientWidth), tw.y(kOptionsClientHeight));
    useJapaneseUiFont(this);

    picTab = new QFrame(this);
    picTab->setObjectName("picTab");
    const TwipRect& strip = kOptionsTabPlace;
    picTab->setGeometry(tw.rect(strip.left, strip.top, strip.width, strip.height));

    for (int i = 0; i < 2; ++i) {
        fraTabSheet[i] = new QFrame(this);
        fraTabSheet[i]->setObjectName(QString("fraTabSheet%1").arg(i));
        fraTabSheet[i]->setFrameShape(QFrame::NoFrame);
    }

    // Each control in its frame, or on its page.
    for (const auto& d : kOptionsWindowDesign) {
        QWidget* holder = d.frame ? widgetOf(*d.frame) : fraTabSheet[static_cast<size_t>(d.page)];
        mControls[static_cast<size_t>(d.id)] = buildControl(d, holder, tw);
    }
    cmbKindCmp = static_cast<QComboBox*>(widgetOf(OptionsControl::cmbKindCmp));
    txtPackFileDisp = static_cast<QLineEdit*>(widgetOf(OptionsControl::txtPackFileDisp));

    // The design captions and states, from the rules.
    for (int i = 0; i < kOptionsControlCount; ++i)
        showControl(static_cast<OptionsControl>(i), rules_.control(static_cast<OptionsControl>(i)));

    // The pages are drawn above the tab strip's host.
    for (QFrame* page : fraTabSheet) page->raise();

    auto* selectCmp = static_cast<QCheckBox*>(widgetOf(OptionsControl::chkSelectCmp));
    auto* selectDisp = static_cast<QCheckBox*>(widgetOf(OptionsControl::chkSelectDisp));
    connect(selectCmp, &QCheckBox::clicked, this,
            [this, selectCmp] { rules_.chkSelectCmp_Click(boxValue(selectCmp)); });
    auto button = [this](OptionsControl id) { return static_cast<QAbstractButton*>(widgetOf(id)); };
    connect(button(OptionsControl::optCmpDec), &QAbstractButton::clicked, this, [this] { rules_.optCmpDec_Click(); });
    connect(button(OptionsControl::optNormalDec), &QAbstractButton::clicked, this,
            [this] { rules_.optNormalDec_Click(); });
    connect(selectDisp, &QCheckBox::clicked, this,
            [this, selectDisp] { rules_.chkSelectDisp_Click(boxValue(selectDisp)); });
    connect(cmbKindCmp, &QComboBox::activated, this, [this](int index) { rules_.cmbKindCmp_Click(index); });
    connect(button(OptionsControl::cmdSelectDir), &QAbstractButton::clicked, this, &FrmOptions::cmdSelectDir_Click);
    connect(txtPackFileDisp, &QLineEdit::textChanged, this,
            [this](const QString& text) { rules_.txtPackFileDisp_Change(text.toStdString()); });
}

QWidget* FrmOptions::widgetOf(OptionsControl id) const { return mControls[static_cast<size_t>(id)]; }

void FrmOptions::showControl(OptionsControl id, const ControlState& state) {
    QWidget* widget = widgetOf(id);
    widget->setEnabled(state.enabled);
    const QString text = QString::fromStdString(state.text);
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        option->setText(text);
        setOption(option, state.value == 1);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(text);
        setBoxValue(box, state.value);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        frame->setTitle(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->text() != text) {
        // The rules know the text already: no change notice back to them.
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
}

void FrmOptions::showKindEntries(const std::array<std::string, 3>& entries) {
    cmbKindCmp->clear();
    for (const std::string& text : entries)
        if (!text.empty()) cmbKindCmp->addItem(q(text));
}

void FrmOptions::showKindIndex(int index) { cmbKindCmp->setCurrentIndex(index); }

// The controls as they are before a load: a fresh window every time.
void FrmOptions::resetControls() {
    for (const auto& d : kOptionsWindowDesign)
        if (auto* box = qobject_cast<QCheckBox*>(widgetOf(d.id))) box->setTristate(false);
    rules_.reset();
}

void FrmOptions::Form_Load() {
    resetControls();

    // 1. The tab strip over its host, first page chosen.
    clsTabStrip = std::make_unique<cTabStrip>();
    clsTabStrip->Style(0);
    clsTabStrip->HotTracking(true);
    clsTabStrip->PictureBox(picTab);
    for (int i = 0; i < 2; ++i) clsTabStrip->TabsAdd(i, kOptionsPages[i]);
    clsTabStrip->SelectedItem(1);
    connect(clsTabStrip.get(), &cTabStrip::Click, this, &FrmOptions::clsTabStrip_Click);

    // 2. The pages fill the strip's client area.
    TwipScale tw(this);
    auto placePages = [&] {
        for (int i = 0; i < clsTabStrip->TabsCount(); ++i) {
            fraTabSheet[i]->setFrameShape(QFrame::NoFrame);
            fraTabSheet[i]->setGeometry(tw.rect(clsTabStrip->ClientLeft(), clsTabStrip->ClientTop(),
                                                clsTabStrip->ClientWidth(), clsTabStrip->ClientHeight()));
            fraTabSheet[i]->setVisible(i == clsTabStrip->SelectedItem() - 1);
        }
    };
    placePages();

    // 3 to 5. The kinds, the stored values and the chosen kind.
    rules_.load();

    // With their texts in: pages too small for what the style and font make of their controls
    // grow, and the strip and the window with them.
    QSize missing(0, 0);
    for (QFrame* page : fraTabSheet) missing = missing.expandedTo(fitChildren(page) - page->size());
    if (missing.width() > 0 || missing.height() > 0) {
        setFixedSize(size() + missing);
        picTab->resize(picTab->size() + missing);
        placePages();
        // The strip's client area is kept in design units: the pages take
        // the growth themselves.
        for (QFrame* page : fraTabSheet) page->resize(page->size().expandedTo(fitChildren(page)));
    }

    // 6. On top with the main window.
    if (onTopGreen(mHost.onTopColour())) mHost.SetTopMost(this, true);
    mblnLoaded = true;
    // 7. Beside the main window.
    dock();
}

void FrmOptions::Form_Unload(bool mainGoing) {
    if (onTopMode(mHost.onTopColour())) {
        // Going away: out of the band without being shown again.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (QWidget* main = mHost.mainWindow(); main && !mainGoing) mHost.SetTopMost(main, true);
    }
    if (mblnOptionFormShow) removeMoveHook();
    mblnOptionFormShow = false;
    clsTabStrip.reset();
    mblnLoaded = false;
}

void FrmOptions::showWindow() {
    if (!mblnLoaded) Form_Load();
    show();
    raise();
}

void FrmOptions::showDocked() {
    if (!mblnOptionFormShow) installMoveHook();
    mblnOptionFormShow = true;
    showWindow();
}

void FrmOptions::showForCompressKind() {
    showWindow();
    // The list lives on the first page and is usable only for a compressed
    // conversion with a chosen format, which is the state that led here.
    if (clsTabStrip && clsTabStrip->SelectedItem() != 1) {
        clsTabStrip->SelectedItem(1);
        showPages();
    }
    rules_.prepareKindChoice();
    activateWindow();
    cmbKindCmp->setFocus(Qt::OtherFocusReason);
}

void FrmOptions::setTopMost(bool onTop) {
    if (mblnLoaded) mHost.SetTopMost(this, onTop);
}

void FrmOptions::unload(bool mainGoing) {
    if (!mblnLoaded) return;
    Form_Unload(mainGoing);
    hide();
}

void FrmOptions::closeEvent(QCloseEvent* event) {
    if (mblnLoaded) Form_Unload();
    event->accept();
}

// The move hook: the main window's moves and minimizing reach us here.
void FrmOptions::installMoveHook() {
    if (mblnHooked) return;
    if (QWidget* main = mHost.mainWindow()) main->installEventFilter(this);
    mblnHooked = true;
}

void FrmOptions::removeMoveHook() {
    if (!mblnHooked) return;
    if (QWidget* main = mHost.mainWindow()) main->removeEventFilter(this);
    mblnHooked = false;
}

bool FrmOptions::eventFilter(QObject* watched, QEvent* event) {
    QWidget* main = mHost.mainWindow();
    if (watched == main && mblnLoaded) {
        if (event->type() == QEvent::Move) {
            // The client area's new place, as 16-bit values.
            const QPoint at = main->geometry().topLeft();
            if (mMoves.moved(at.x(), at.y())) dock();
        } else if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates s = main->windowState();
            const MainWindowState state = s & Qt::WindowMinimized ? MainWindowState::Minimized
                                          : s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? MainWindowState::Maximized
                                                                                             : MainWindowState::Normal;
            switch (optionsOnMainResize(state, mblnOptionFormShow)) {
            case OptionsFollow::Hide: hide(); break;
            case OptionsFollow::Show: show(); break;
            case OptionsFollow::Stay: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmOptions::dock() {
    QWidget* main = mHost.mainWindow();
    if (!main) return;
    const QScreen* screen = main->screen() ? main->screen() : this->screen();
    TwipScale tw(main);
    const QRect outer = main->frameGeometry();
    const int width = screen ? tw.toX(screen->geometry().width()) : 0;
    const int left = dockedLeft(width, tw.toX(outer.x()), tw.toX(outer.width()), tw.toX(frameGeometry().width()));
    move(tw.x(left), outer.y());
}

void FrmOptions::showPages() {
    for (int i = 0; i < clsTabStrip->TabsCount(); ++i) {
        fraTabSheet[i]->setFrameShape(QFrame::NoFrame);
        fraTabSheet[i]->setVisible(i == clsTabStrip->SelectedItem() - 1);
    }
}

void FrmOptions::clsTabStrip_Click() { showPages(); }

void FrmOptions::cmdSelectDir_Click() {
    rules_.packFolderChosen(fstrBrowseFolder(this, kFolderPrompt, txtPackFileDisp->text()).toStdString());
}

}  // namespace howa
