/*
 * Runs a QTabBar inside a host widget and keeps the page area below it up to date in twips.
 * Attaching a host creates the bar, and tabs can be added only after that; attaching again starts
 * with an empty row. Adding a tab, or moving or resizing the host, recomputes the page area.
 * Changes of the current tab reach the owner as Click unless the quiet flag is set, as it is
 * during the class's own insertions and selections.
 */
#include "tab_strip.h"

#include <QEvent>
#include <QFrame>
#include <QScreen>

namespace howa {
namespace {

// The pages sit inside a thin border below the tab row, in pixels.
constexpr int kPageMargin = 2;

// A twip is 1/1440 inch, so 96 dots per inch give 15 twips per pixel.
double twipsPerPixelX(const QWidget* w) {
    const QScreen* s = w ? w->screen() : nullptr;
    return 1440.0 / (s ? s->logicalDotsPerInchX() : 96.0);
}
double twipsPerPixelY(const QWidget* w) {
    const QScreen* s = w ? w->screen() : nullptr;
    return 1440.0 / (s ? s->logicalDotsPerInchY() : 96.0);
}

// Sets the flag for one block and then puts back its former value rather than false, so nested
// scopes stay quiet until the outermost ends.
class QuietScope {
public:
    explicit QuietScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~QuietScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

}  // namespace

cTabStrip::~cTabStrip() { destroyControl(); }

void cTabStrip::PictureBox(QWidget* ctlNewPictureBox) {
    // Must come before the new host is stored: the event filter and focus proxy are removed from
    // whatever mctlPictureBox still points to.
    destroyControl();
    mctlPictureBox = ctlNewPictureBox;
    if (!mctlPictureBox) return;
    if (auto* frame = qobject_cast<QFrame*>(mctlPictureBox.data())) frame->setFrameShape(QFrame::NoFrame);
    createControl();
}

void cTabStrip::createControl() {
    mTabs = new QTabBar(mctlPictureBox);
    mTabs->setObjectName("tabStrip");
    mTabs->setFont(mctlPictureBox->font());
    mTabs->setExpanding(false);
    mTabs->setDrawBase(true);
    // Buttons and flat buttons are the document look of the tab row.
    mTabs->setDocumentMode(mlngStyle == 1 || mlngStyle == 2);
    mTabs->setAttribute(Qt::WA_Hover, mblnHotTracking);
    // Hot tracking goes with taking the focus when a tab is pressed.
    mTabs->setFocusPolicy(mblnHotTracking ? Qt::StrongFocus : Qt::TabFocus);
    mTabs->setGeometry(0, 0, mctlPictureBox->width(), mTabs->sizeHint().height());
    mctlPictureBox->setFocusProxy(mTabs);
    connect(mTabs, &QTabBar::currentChanged, this, [this](int) {
        if (!mblnQuiet) emit Click();
    });
    mctlPictureBox->installEventFilter(this);
    computeClientArea();
}

void cTabStrip::destroyControl() {
    if (!mTabs) return;
    if (mctlPictureBox) {
        mctlPictureBox->removeEventFilter(this);
        mctlPictureBox->setFocusProxy(nullptr);
    }
    // Cut off first, so that nothing the bar signals while being deleted can come out as a Click.
    mTabs->disconnect(this);
    delete mTabs;
    mTabs = nullptr;
}

int cTabStrip::TabsAdd(int lngIndex, const QString& strCaption) {
    if (!mTabs) return -1;
    int index;
    {
        // The first tab becomes current by itself; that is no user's choice.
        QuietScope quiet(mblnQuiet);
        index = mTabs->insertTab(lngIndex, strCaption);
    }
    mTabs->resize(mctlPictureBox->width(), mTabs->sizeHint().height());
    computeClientArea();
    return index;
}

int16_t cTabStrip::TabsCount() const { return mTabs ? static_cast<int16_t>(mTabs->count()) : 0; }

int16_t cTabStrip::SelectedItem() const {
    // Qt reports -1 when no tab is current, which becomes 0 here.
    return mTabs ? static_cast<int16_t>(mTabs->currentIndex() + 1) : 0;
}

void cTabStrip::SelectedItem(int16_t intNewValue) {
    if (!mTabs) return;
    QuietScope quiet(mblnQuiet);
    mTabs->setCurrentIndex(intNewValue - 1);
}

void cTabStrip::computeClientArea() {
    if (!mTabs || !mctlPictureBox) return;
    const double tx = twipsPerPixelX(mctlPictureBox);
    const double ty = twipsPerPixelY(mctlPictureBox);
    // The geometry is relative to the host's parent, so the client area can be used directly to
    // place pages that are siblings of the host.
    const QRect host = mctlPictureBox->geometry();
    const int rowHeight = mTabs->count() > 0 ? mTabs->sizeHint().height() : 0;
    // Offsets of the page area within the host, as the native control reports them.
    const int left = kPageMargin, top = rowHeight + kPageMargin, right = -kPageMargin, bottom = -kPageMargin;
    msngClientLeft = (host.x() + left) * tx;
    msngClientTop = (host.y() + top) * ty;
    // The margins come off both sides: a host 300 pixels wide leaves 296, or 4440 twips at 15 per
    // pixel. The height also loses the tab row.
    msngClientWidth = (host.width() + (right - left)) * tx;
    msngClientHeight = (host.height() + (bottom - top)) * ty;
}

bool cTabStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mctlPictureBox && mTabs) {
        // A move counts too, because the client origin includes the host's position. The event is
        // only observed and still reaches the host.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            mTabs->resize(mctlPictureBox->width(), mTabs->sizeHint().height());
            computeClientArea();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace howa
