#include "progress_bar.h"

#include <QFrame>
#include <memory>

namespace howa {

cProgressBar::~cProgressBar() { delete mbar.data(); }

void cProgressBar::PictureBox(QWidget* ctlNewPictureBox) {
    mhost = ctlNewPictureBox;
    if (auto* frame = qobject_cast<QFrame*>(ctlNewPictureBox)) frame->setFrameShape(QFrame::NoFrame);
    ctlNewPictureBox->setFocusPolicy(Qt::NoFocus);
    delete mbar.data();
    mbar = new QProgressBar(ctlNewPictureBox);
    mbar->setObjectName("prgBar");
    mbar->setRange(0, 100);
    mbar->setValue(0);
    mbar->setTextVisible(false);
    mbar->setGeometry(0, 0, ctlNewPictureBox->width(), ctlNewPictureBox->height());
    mbar->show();
}

void cProgressBar::Value(int lngNewValue) {
    if (lngNewValue > mlngMax) lngNewValue = mlngMax;
    if (lngNewValue < mlngMin) lngNewValue = mlngMin;
    mlngValue = lngNewValue;
    if (!mbar || mbar->value() == lngNewValue) return;
    // The bar would paint itself at once on some changes (always on the way
    // back to 0, once per file of a run); it is painted with the next event
    // pump instead, like every other control.
    mbar->setUpdatesEnabled(false);
    mbar->setValue(lngNewValue);
    mbar->setUpdatesEnabled(true);
}

namespace {
std::unique_ptr<cProgressBar>& instance() {
    static std::unique_ptr<cProgressBar> bar;
    return bar;
}
}  // namespace

cProgressBar& gclsProgressBar() {
    if (!instance()) instance() = std::make_unique<cProgressBar>();
    return *instance();
}

void releaseProgressBar() { instance().reset(); }

}  // namespace howa
