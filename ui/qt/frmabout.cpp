#include "frmabout.h"

#include <QScreen>
#include <cmath>

#include "archiver/about_rows.h"
#include "controls/twips.h"
#include "controls/fit_layout.h"
#include "controls/ui_font.h"
#include "howa_version.h"

namespace howa {

FrmAbout::FrmAbout(const DllStateTexts& states, std::function<void()> onUnload, QWidget* parent)
    : QDialog(parent), mOnUnload(std::move(onUnload)) {
    setObjectName("frmAbout");
    setWindowTitle("ﾊﾞｰｼﾞｮﾝ情報");
    // Fixed dialog border, no minimize or maximize button, no taskbar entry.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    TwipScale tw(this);
    setFixedSize(tw.x(4845), tw.y(1740));
    useJapaneseUiFont(this);

    lstDllVer = new QListWidget(this);
    lstDllVer->setObjectName("lstDllVer");
    lstDllVer->setGeometry(tw.rect(0, 0, 2610, 1320));
    // Fixed pitch, so the dashes line the values up.
    QFont mono;
    mono.setFamilies({"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "monospace"});
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPointSizeF(uiFontPoints());
    lstDllVer->setFont(mono);
    QPalette face = lstDllVer->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    lstDllVer->setPalette(face);
    lstDllVer->setFocusPolicy(Qt::NoFocus);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(tw.rect(2625, -105, 2220, 1425));
    lblTitle = new QLabel("ホワリン", Frame1);
    lblTitle->setObjectName("lblTitle");
    lblTitle->move(tw.x(630), tw.y(315));
    QPalette black = lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);
    lblTitle->adjustSize();
    lblVersion = new QLabel("Version " HOWA_VERSION, Frame1);
    lblVersion->setObjectName("lblVersion");
    lblVersion->move(tw.x(630), tw.y(525));
    lblVersion->adjustSize();
    Label1 = new QLabel("ファイルを空白だけのテキストに変えます。", Frame1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(tw.rect(105, 840, 2085, 390));
    Label1->setWordWrap(true);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(tw.rect(3675, 1365, 1065, 345));
    // Enter and Esc both press it: Enter as the default button, Esc as the
    // dialog's reject.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    setWindowTitle("「ホワリン」のﾊﾞｰｼﾞｮﾝ情報");
    lstDllVer->clear();
    for (const std::string& row : aboutRows(states)) lstDllVer->addItem(QString::fromStdString(row));
    setFixedSize(size().expandedTo(fitChildren(this)));
}

void FrmAbout::done(int result) {
    QDialog::done(result);
    if (mOnUnload) {
        auto onUnload = std::move(mOnUnload);
        mOnUnload = nullptr;
        onUnload();
    }
}

}  // namespace howa
