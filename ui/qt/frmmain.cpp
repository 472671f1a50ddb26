// The window's controls, menus, small controls and its start and end.
#include "frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include "app/core/show_err_msg.h"
#include "controls/ui_font.h"
#include "archiver/bridge.h"
#include "archiver/probe.h"
#include "controls/browse_folder.h"
#include "controls/progress_bar.h"
#include "controls/check_state.h"
#include "controls/fit_layout.h"
#include "top_most.h"
#include "controls/twips.h"
#include "window_controls.h"

// The icon lives in a static library; its resources need a call to stay linked.
static void initResources() { Q_INIT_RESOURCE(howa); }

namespace howa {
namespace {

constexpr const char* kFolderPrompt = "出力先フォルダを選択してください";

// A negative value stands for the system's button colour. Others hold red in the lowest byte:
// 0xFF8040 gives red 64, green 128, blue 255.
QColor colorOf(int stored, const QWidget* widget) {
    // A system colour, from the style's palette: the widget's own one is
    // already tinted by its style sheet.
    if (stored < 0) return QApplication::palette(widget).color(QPalette::Active, QPalette::Button);
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

}  // namespace

// The order matters: the menus connect to lstFile, the fitting measures the finished menu bar, and
// the rules take the list's own rules, so the controls come first and rules_ after them.
FrmMain::FrmMain(MessageService& messages, OptionsRecord& options, QWidget* parent)
    : QMainWindow(parent), mMessages(messages), mOptionsRecord(options), mstrContactAddress(kDefaultContactAddress) {
    setObjectName("frmMain");
    setWindowTitle(kMainCaption);
    // Must come before the icon is read from the resource path below.
    initResources();
    setWindowIcon(QIcon(":/howa.png"));
    buildControls();
    buildMenus();
    fitControls();
    // Fixed single border: the window keeps the size of its contents.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    rules_ = std::make_unique<MainWindowRules>(*this, lstFile->rules(), mOptionsRecord);
    // The shared progress bar draws on this window's frame from here on, until releaseProgressBar
    // at the end.
    gclsProgressBar().PictureBox(picPrgSep);
    // The probe runs before anything reads the archiver states.
    mOwnArchivers = std::make_unique<ArchiverBridge>(dllStates());
    // The window's own archivers are the default; setArchivers can point elsewhere, while
    // mOwnArchivers keeps owning these.
    mArchivers = mOwnArchivers.get();
    rules_->applyFirstRunValues();
}

// Runs unload in the destructor's body, while the child widgets and the view's overrides still
// exist for the rules to call.
FrmMain::~FrmMain() { unload(); }

void FrmMain::buildControls() {
    TwipScale tw(screen());
    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(tw.x(kMainClientWidth), tw.y(kMainClientHeight));
    setCentralWidget(client);
    QFont font = client->font();
    font.setPointSizeF(uiFontPoints());
    client->setFont(font);

    // The list box is made here because it must be a FileListBox; for other kinds buildControl
    // gets null. Each widget is stored under its id, which widgetOf uses as the index.
    for (const auto& d : kMainWindowDesign)
        mControls[static_cast<size_t>(d.id)] =
            buildControl(d, client, tw, d.kind == ControlKind::ListBox ? new FileListBox(client) : nullptr);
    // These casts are unchecked: a control whose kind changes in the design table needs its cast
    // changed too.
    lstFile = static_cast<FileListBox*>(widgetOf(MainControl::lstFile));
    cmdOnTop = static_cast<QPushButton*>(widgetOf(MainControl::cmdOnTop));
    txtFileDisp = static_cast<QLineEdit*>(widgetOf(MainControl::txtFileDisp));
    picPrgSep = static_cast<QFrame*>(widgetOf(MainControl::picPrgSep));

    auto button = [this](MainControl id) { return static_cast<QPushButton*>(widgetOf(id)); };
    // The handlers read rules_ only when a signal arrives. It is still null here, so nothing may
    // set off these signals before the constructor has made it.
    connect(button(MainControl::cmdEnc), &QPushButton::clicked, this, [this] { pressRun(true); });
    connect(button(MainControl::cmdDec), &QPushButton::clicked, this, [this] { pressRun(false); });
    connect(cmdOnTop, &QPushButton::clicked, this, [this] { rules_->onTopClicked(); });
    connect(button(MainControl::cmdSHWFolder), &QPushButton::clicked, this, &FrmMain::cmdSHWFolder_Click);
    // clicked, unlike a state change signal, is not sent when the program sets a box, so
    // showControl does not come back as a click. The id is copied because the loop's d is gone by
    // then.
    for (const auto& d : kMainWindowDesign)
        if (auto* box = qobject_cast<QCheckBox*>(widgetOf(d.id)))
            connect(box, &QCheckBox::clicked, this, [this, box, id = d.id] { rules_->boxClicked(id, boxValue(box)); });
    // Unlike clicked above, textChanged is also sent when the program sets the text.
    connect(txtFileDisp, &QLineEdit::textChanged, this,
            [this](const QString& text) { rules_->folderTextEdited(text.toStdString()); });
    connect(lstFile, &FileListBox::filesDropped, this,
            [this](const std::vector<std::string>& paths) { AddFilesToList(paths); });
    connect(lstFile, &FileListBox::popupRequested, this, [this](const QPoint& at) { mnuPopUp->popup(at); });

    // Fixed single border: no resizing, no maximize button, minimizable.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

// The design's places, grown where the style and the font need more room;
// the menu bar keeps all its menus in view.
void FrmMain::fitControls() {
    QWidget* client = centralWidget();
    // Takes the larger of each measure, so the client never shrinks below the design. The zero
    // height lets the menu bar ask for width only: a client 400 wide under a bar needing 430
    // becomes 430.
    const QSize need = fitChildren(client).expandedTo(QSize(menuBar()->sizeHint().width(), 0));
    client->setFixedSize(client->size().expandedTo(need));
}

void FrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menuBar");
    // Makes an entry and gives it its object name, by which it can be found whatever its caption
    // says.
    auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        return a;
    };
    QMenu* mnuFile = bar->addMenu("ファイル(&F)");
    mnuFile->setObjectName("mnuFile");
    connect(item(mnuFile, "mnuAddFile", "ファイル追加(&O)..."), &QAction::triggered, this, &FrmMain::mnuAddFile_Click);
    mnuFile->addSeparator();
    connect(item(mnuFile, "mnuEnd", "終了(&X)"), &QAction::triggered, this, &QWidget::close);

    QMenu* mnuOption = bar->addMenu("オプション(&O)");
    mnuOption->setObjectName("mnuOption");
    connect(item(mnuOption, "mnuSet", "設定(&C)"), &QAction::triggered, this, [this] { rules_->settingsMenu(); });

    QMenu* mnuHelp = bar->addMenu("ヘルプ(&H)");
    mnuHelp->setObjectName("mnuHelp");
    connect(item(mnuHelp, "mnuVer", "バージョン情報(&A)"), &QAction::triggered, this, [this] { rules_->versionMenu(); });

    // Never in the menu bar; the list's right click opens it.
    mnuPopUp = new QMenu("ポップアップメニュー", this);
    mnuPopUp->setObjectName("mnuPopUp");
    connect(item(mnuPopUp, "mnuRemove", "選択項目を削除"), &QAction::triggered, lstFile, &FileListBox::removeSelected);
    connect(item(mnuPopUp, "mnuAllSec", "全て選択"), &QAction::triggered, lstFile,
            [this] { lstFile->rules().selectAll(); });
    mnuPopUp->addSeparator();
    connect(item(mnuPopUp, "mnuMeltFile", "選択ファイルを解凍"), &QAction::triggered, this,
            &FrmMain::mnuMeltFile_Click);
}

QWidget* FrmMain::widgetOf(MainControl id) const { return mControls[static_cast<size_t>(id)]; }

// Brings one control in line with the rules' state. The enabled, visible and tooltip parts go to
// every kind; a check box then takes only the value, and a button or text box only the text.
void FrmMain::showControl(MainControl id, const ControlState& state) {
    QWidget* widget = widgetOf(id);
    widget->setEnabled(state.enabled);
    widget->setVisible(state.visible);
    widget->setToolTip(QString::fromStdString(state.toolTip));
    const QString text = QString::fromStdString(state.text);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        setBoxValue(box, state.value);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->text() != text) {
        // Reached only when the text differs. Setting the same text again would move the cursor to
        // the end while the user types in the middle.
        edit->setText(text);
    }
}

// The rule is tied to the object name, so the switch must keep the name cmdOnTop to be coloured.
void FrmMain::showOnTopColour(int32_t color) {
    cmdOnTop->setStyleSheet(QString("QPushButton#cmdOnTop { background-color: %1; border: 1px solid #808080; }")
                                .arg(colorOf(color, cmdOnTop).name()));
}

// Going away, the window leaves the band without being shown again.
void FrmMain::putOnTop(bool onTop) { SetTopMost(this, onTop, !mblnUnloading); }

void FrmMain::showProgress(int value) { gclsProgressBar().Value(value); }

void FrmMain::focusFolderText() {
    // Ready to be typed over; a disabled box cannot take the focus and
    // keeps it where it is.
    txtFileDisp->setFocus();
    // Selects from the first character to the last, so the next key typed replaces the whole path.
    txtFileDisp->setSelection(0, static_cast<int>(txtFileDisp->text().size()));
}

void FrmMain::cmdSHWFolder_Click() {
    // The dialog's result goes on to the rules as it is, with no check here.
    rules_->folderChosen(fstrBrowseFolder(this, kFolderPrompt, txtFileDisp->text()).toStdString());
}

void FrmMain::mnuMeltFile_Click() {
    // The rules are asked first; with no command set, nothing follows their consent.
    if (rules_->mayExtract() && mMeltCommand) mMeltCommand(*this);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // Set before the rules are asked, so that a putOnTop during the closing does not show the
    // window again.
    mblnUnloading = true;
    if (rules_->closeRequested(*this)) {
        releaseProgressBar();
        event->accept();
    } else {
        // The close was refused and the window stays, so putOnTop must show it again as usual.
        mblnUnloading = false;
        event->ignore();
    }
}

// Reached from the destructor, also for a window that was never closed. After an accepted close
// the progress bar is released here a second time, so releasing must bear being repeated.
void FrmMain::unload() {
    mblnUnloading = true;
    rules_->unload();
    releaseProgressBar();
}

}  // namespace howa
