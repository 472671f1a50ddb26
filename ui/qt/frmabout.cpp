#include "frmabout.h"

#include <QScreen>
#include <cmath>

#include "app/core/about_window_design.h"
#include "archiver/about_rows.h"
#include "controls/fit_layout.h"
#include "controls/twips.h"
#include "controls/ui_font.h"
#include "window_controls.h"

namespace howa {

FrmAbout::FrmAbout(const DllStateTexts& states, std::function<void()> onUnload, QWidget* parent)
    : QDialog(parent), mOnUnload(std::move(onUnload)) {
    setObjectName("frmAbout");
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    // Fixed dialog border, no minimize or maximize button, no taskbar entry.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    TwipScale tw(this);
    setFixedSize(tw.x(kAboutClientWidth), tw.y(kAboutClientHeight));
    useJapaneseUiFont(this);

    // In the design's order: a frame is made before what it holds.
    QWidget* made[kAboutControlCount] = {};
    for (const auto& d : kAboutWindowDesign) {
        QWidget* holder = d.frame ? made[static_cast<size_t>(*d.frame)] : this;
        made[static_cast<size_t>(d.id)] =
            buildControl(d, holder, tw, d.kind == ControlKind::ListBox ? new QListWidget(holder) : nullptr);
    }
    lstDllVer = static_cast<QListWidget*>(made[static_cast<size_t>(AboutControl::lstDllVer)]);
    cmdOK = static_cast<QPushButton*>(made[static_cast<size_t>(AboutControl::cmdOK)]);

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
    QWidget* lblTitle = made[static_cast<size_t>(AboutControl::lblTitle)];
    QPalette black = lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);

    // Enter and Esc both press it: Enter as the default button, Esc as the
    // dialog's reject.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    setWindowTitle(QString::fromUtf8(kAboutLoadedCaption));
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
