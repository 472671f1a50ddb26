#include "frmoptions.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <cmath>

#include "controls/browse_folder.h"
#include "controls/check_state.h"
#include "settings/dock_rule.h"
#include "settings/settings_file.h"
#include "controls/twips.h"
#include "controls/ui_font.h"

namespace howa {
namespace {

constexpr const char* kCaption = "ホワリン-ｵﾌﾟｼｮﾝ";
constexpr const char* kCmpAuto = "圧縮変換（圧縮形式は自動選択）";
constexpr const char* kCmpByHand = "圧縮変換（圧縮形式は手動選択）";
constexpr const char* kPackSame = "解凍先（書庫と同じ場所に解凍）";
constexpr const char* kPackChosen = "解凍先（指定された場所に解凍）";
constexpr const char* kFolderPrompt = "出力先フォルダを選択してください";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Option buttons of one frame exclude each other; both clear needs the
// exclusion off for a moment.
void clearBoth(QRadioButton* a, QRadioButton* b) {
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
}

}  // namespace

std::string kindKey(const std::string& text) {
    const size_t space = text.find(' ');
    return space == std::string::npos ? std::string() : text.substr(0, space + 1);
}

FrmOptions::FrmOptions(OptionsRecord& record, std::array<std::string, 3> kindTexts, OptionsHost& host)
    : QWidget(nullptr), mRecord(record), mKindTexts(std::move(kindTexts)), mHost(host) {
    setObjectName("frmOptions");
    setWindowTitle(kCaption);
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
    setFixedSize(tw.x(3825), tw.y(3330));
    useJapaneseUiFont(this);

    picTab = new QFrame(this);
    picTab->setObjectName("picTab");
    picTab->setGeometry(tw.rect(0, 0, 3735, 3330));

    for (int i = 0; i < 2; ++i) {
        fraTabSheet[i] = new QFrame(this);
        fraTabSheet[i]->setObjectName(QString("fraTabSheet%1").arg(i));
        fraTabSheet[i]->setFrameShape(QFrame::NoFrame);
    }

    fraSample1 = new QGroupBox("変換形式", fraTabSheet[0]);
    fraSample1->setObjectName("fraSample1");
    fraSample1->setGeometry(tw.rect(120, 240, 3495, 735));
    optNormalDec = new QRadioButton("1.08以前のの標準変換", fraSample1);
    optNormalDec->setObjectName("optNormalDec");
    optNormalDec->setGeometry(tw.rect(240, 240, 2055, 180));
    optCmpDec = new QRadioButton(kCmpAuto, fraSample1);
    optCmpDec->setObjectName("optCmpDec");
    optCmpDec->setGeometry(tw.rect(240, 480, 3135, 180));

    Frame1 = new QGroupBox("圧縮形式", fraTabSheet[0]);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(tw.rect(120, 1200, 3495, 1575));
    chkSelectCmp = new QCheckBox("圧縮形式を選択する", Frame1);
    chkSelectCmp->setObjectName("chkSelectCmp");
    chkSelectCmp->setGeometry(tw.rect(240, 240, 1935, 180));
    Frame2 = new QGroupBox("圧縮形式の選択", Frame1);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(tw.rect(240, 600, 3015, 855));
    cmbKindCmp = new QComboBox(Frame2);
    cmbKindCmp->setObjectName("cmbKindCmp");
    cmbKindCmp->setEditable(false);
    cmbKindCmp->setGeometry(tw.rect(120, 360, 2775, 300));

    fraPackDisp = new QGroupBox(kPackSame, fraTabSheet[1]);
    fraPackDisp->setObjectName("fraPackDisp");
    fraPackDisp->setGeometry(tw.rect(120, 240, 3495, 1185));
    chkSelectDisp = new QCheckBox("解凍先を指定する", fraPackDisp);
    chkSelectDisp->setObjectName("chkSelectDisp");
    chkSelectDisp->setGeometry(tw.rect(120, 360, 1695, 255));
    txtPackFileDisp = new QLineEdit(fraPackDisp);
    txtPackFileDisp->setObjectName("txtPackFileDisp");
    txtPackFileDisp->setGeometry(tw.rect(120, 720, 2895, 270));
    cmdSelectDir = new QPushButton("...", fraPackDisp);
    cmdSelectDir->setObjectName("cmdSelectDir");
    cmdSelectDir->setGeometry(tw.rect(3020, 720, 255, 270));

    // A caption that needs more room than its place grows to the right.
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(optNormalDec), static_cast<QAbstractButton*>(optCmpDec),
                                 static_cast<QAbstractButton*>(chkSelectCmp), static_cast<QAbstractButton*>(chkSelectDisp)})
        if (box->sizeHint().width() > box->width()) box->resize(box->sizeHint().width(), box->height());

    // The pages are drawn above the tab strip's host.
    for (QFrame* page : fraTabSheet) page->raise();

    connect(chkSelectCmp, &QCheckBox::clicked, this, &FrmOptions::chkSelectCmp_Click);
    connect(optCmpDec, &QRadioButton::clicked, this, &FrmOptions::optCmpDec_Click);
    connect(optNormalDec, &QRadioButton::clicked, this, &FrmOptions::optNormalDec_Click);
    connect(chkSelectDisp, &QCheckBox::clicked, this, &FrmOptions::chkSelectDisp_Click);
    connect(cmbKindCmp, &QComboBox::activated, this, &FrmOptions::cmbKindCmp_Click);
    connect(cmdSelectDir, &QPushButton::clicked, this, &FrmOptions::cmdSelectDir_Click);
    connect(txtPackFileDisp, &QLineEdit::textChanged, this,
            [this](const QString& text) { mRecord.pstrTxtPackFileDisp = text.toStdString(); });
}

// The controls as they are before a load: a fresh window every time.
void FrmOptions::resetControls() {
    const QSignalBlocker blockText(txtPackFileDisp);
    clearBoth(optNormalDec, optCmpDec);
    optCmpDec->setChecked(true);
    optCmpDec->setText(kCmpAuto);
    Frame1->setEnabled(true);
    chkSelectCmp->setEnabled(true);
    chkSelectCmp->setTristate(false);
    chkSelectCmp->setCheckState(Qt::Unchecked);
    Frame2->setEnabled(false);
    cmbKindCmp->setEnabled(false);
    cmbKindCmp->clear();
    fraPackDisp->setTitle(kPackSame);
    chkSelectDisp->setTristate(false);
    chkSelectDisp->setCheckState(Qt::Unchecked);
    txtPackFileDisp->clear();
    txtPackFileDisp->setEnabled(false);
    cmdSelectDir->setEnabled(false);
}

void FrmOptions::Form_Load() {
    resetControls();

    // 1. The tab strip over its host, first page chosen.
    clsTabStrip = std::make_unique<cTabStrip>();
    clsTabStrip->Style(0);
    clsTabStrip->HotTracking(true);
    clsTabStrip->PictureBox(picTab);
    clsTabStrip->TabsAdd(0, "一般");
    clsTabStrip->TabsAdd(1, "簡易解凍設定");
    clsTabStrip->SelectedItem(1);
    connect(clsTabStrip.get(), &cTabStrip::Click, this, &FrmOptions::clsTabStrip_Click);

    // 2. The pages fill the strip's client area.
    TwipScale tw(this);
    for (int i = 0; i < clsTabStrip->TabsCount(); ++i) {
        fraTabSheet[i]->setFrameShape(QFrame::NoFrame);
        fraTabSheet[i]->setGeometry(tw.rect(clsTabStrip->ClientLeft(), clsTabStrip->ClientTop(),
                                            clsTabStrip->ClientWidth(), clsTabStrip->ClientHeight()));
        fraTabSheet[i]->setVisible(i == clsTabStrip->SelectedItem() - 1);
    }

    // 3. The three compression kinds, as the probe found them.
    for (const std::string& text : mKindTexts) cmbKindCmp->addItem(q(text));

    // 4. The stored values, each running its control's rule as a user's
    // change would (a deselected option button runs nothing).
    const int16_t selectCmp = mRecord.pintChkSelectCmp;
    if (selectCmp != 0) {
        setBoxValue(chkSelectCmp, selectCmp);
        chkSelectCmp_Click();
    }
    if (mRecord.pblnOptCmpDec) {
        optCmpDec->setChecked(true);
        optCmpDec_Click();
    } else {
        clearBoth(optNormalDec, optCmpDec);
    }
    if (mRecord.pblnOptNormalDec) {
        optNormalDec->setChecked(true);
        optNormalDec_Click();
    }
    const int16_t selectDisp = mRecord.pintChkSelectDisp;
    if (selectDisp != 0) {
        setBoxValue(chkSelectDisp, selectDisp);
        chkSelectDisp_Click();
    }
    txtPackFileDisp->setText(q(mRecord.pstrTxtPackFileDisp));

    // 5. The chosen entry, found again by its DLL's name.
    const int index = flngFindKindIndex(kindKey(mRecord.pstrCmbKindCmp));
    cmbKindCmp->setCurrentIndex(index);
    if (index >= 0) mRecord.pstrCmbKindCmp = mKindTexts[index];

    // 6. On top with the main window.
    if (mainOnTopGreen()) mHost.SetTopMost(this, true);
    mblnLoaded = true;
    // 7. Beside the main window.
    dock();
}

void FrmOptions::Form_Unload(bool mainGoing) {
    if (mainOnTopMode()) {
        // Going away: out of the band without being shown again.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (QWidget* main = mHost.mainWindow(); main && !mainGoing) mHost.SetTopMost(main, true);
    }
    if (mblnOptionFormShow) removeMoveHook();
    mblnOptionFormShow = false;
    clsTabStrip.reset();
    mblnLoaded = false;
}

int FrmOptions::flngFindKindIndex(const std::string& key) const {
    for (int i = 0; i < cmbKindCmp->count(); ++i)
        if (kindKey(cmbKindCmp->itemText(i).toStdString()) == key) return i;
    return -1;
}

bool FrmOptions::mainOnTopGreen() const { return mHost.onTopColor() == kOnTopColour; }
bool FrmOptions::mainOnTopMode() const { return mHost.onTopColor() != kButtonFaceColour; }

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
    if (!optCmpDec->isChecked()) {
        optCmpDec->setChecked(true);
        optCmpDec_Click();
    }
    if (chkSelectCmp->checkState() != Qt::Checked) {
        chkSelectCmp->setCheckState(Qt::Checked);
        chkSelectCmp_Click();
    }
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
            const int x = static_cast<int16_t>(at.x());
            const int y = static_cast<int16_t>(at.y());
            if (x != mintLastMoveX || y != mintLastMoveY) dock();
            mintLastMoveX = x;
            mintLastMoveY = y;
        } else if (event->type() == QEvent::WindowStateChange) {
            if (main->windowState() & Qt::WindowMinimized) hide();
            else if (!(main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) show();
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

// R1
void FrmOptions::chkSelectCmp_Click() {
    const bool ticked = chkSelectCmp->checkState() == Qt::Checked;
    if (chkSelectCmp->checkState() != Qt::PartiallyChecked) {
        Frame2->setEnabled(ticked);
        cmbKindCmp->setEnabled(ticked);
        optCmpDec->setText(ticked ? kCmpByHand : kCmpAuto);
    }
    mRecord.pintChkSelectCmp = boxValue(chkSelectCmp);
}

// R2
void FrmOptions::optCmpDec_Click() {
    Frame1->setEnabled(true);
    chkSelectCmp->setEnabled(true);
    chkSelectCmp_Click();
    mRecord.pblnOptNormalDec = false;
    mRecord.pblnOptCmpDec = true;
}

// R3
void FrmOptions::optNormalDec_Click() {
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    chkSelectCmp->setEnabled(false);
    cmbKindCmp->setEnabled(false);
    mRecord.pblnOptNormalDec = true;
    mRecord.pblnOptCmpDec = false;
}

// R4
void FrmOptions::chkSelectDisp_Click() {
    const bool ticked = chkSelectDisp->checkState() == Qt::Checked;
    if (chkSelectDisp->checkState() != Qt::PartiallyChecked) {
        cmdSelectDir->setEnabled(ticked);
        txtPackFileDisp->setEnabled(ticked);
        fraPackDisp->setTitle(ticked ? kPackChosen : kPackSame);
    }
    mRecord.pintChkSelectDisp = boxValue(chkSelectDisp);
}

void FrmOptions::cmbKindCmp_Click() {
    if (cmbKindCmp->currentIndex() >= 0) mRecord.pstrCmbKindCmp = cmbKindCmp->currentText().toStdString();
}

void FrmOptions::cmdSelectDir_Click() {
    const QString chosen = fstrBrowseFolder(this, kFolderPrompt, txtPackFileDisp->text());
    if (!chosen.isEmpty()) txtPackFileDisp->setText(chosen);
}

}  // namespace howa
