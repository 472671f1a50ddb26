// Every control of the three windows with the style's real metrics: its size
// hint fits its place, no two controls side by side overlap, nothing sits on
// a group box's frame or title or touches a window's edge, and the menu bar
// shows all its menus. Over styles and desktop fonts here; the scale factors
// come from the environment (one run each, see CMakeLists.txt).
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include "controls/fit_layout.h"
#include "linked_window.h"
#include "ui/qt/frmabout.h"

namespace howa::test {

namespace {

// Group boxes, plain frames and plain widgets hold the design's controls;
// what other widgets hold is their own (a progress bar's, a tab bar's parts).
bool holdsControls(const QWidget* w) {
    if (keepsDesignSize(w)) return false;
    return w->isWindow() || qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QFrame::staticMetaObject ||
           w->metaObject() == &QWidget::staticMetaObject;
}

// The controls of the design: the named widgets in the window's containers.
QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->isWindow() && !qobject_cast<QMenuBar*>(w) && w->window() == window &&
            holdsControls(w->parentWidget()))
            out << w;
    return out;
}

// Pages, the tab strip and its host lie on one another by design.
bool stacked(const QWidget* w) {
    return w->objectName().startsWith("fraTabSheet") || w->objectName() == "picTab" || w->objectName() == "tabStrip";
}

void checkWindow(QWidget* window) {
    const QList<QWidget*> controls = controlsOf(window);
    QVERIFY(!controls.isEmpty());
    for (QWidget* c : controls) {
        const QString name = window->objectName() + "." + c->objectName();
        const QRect place = c->geometry();
        if (!keepsDesignSize(c) && !qobject_cast<QAbstractScrollArea*>(c) && !stacked(c)) {
            // A push button's hint holds the style's least width for any
            // captioned button; its caption is what must fit.
            auto* button = qobject_cast<QPushButton*>(c);
            const QSize hint = button ? captionRoom(button) : c->sizeHint();
            if (c->hasHeightForWidth()) {
                QVERIFY2(c->heightForWidth(c->width()) <= c->height(), qPrintable(name));
            } else if (hint.isValid()) {
                QVERIFY2(hint.width() <= c->width() && hint.height() <= c->height(),
                         qPrintable(QString("%1: hint %2x%3 in %4x%5").arg(name).arg(hint.width()).arg(hint.height())
                                        .arg(c->width()).arg(c->height())));
            }
        }
        QWidget* parent = c->parentWidget();
        if (auto* box = qobject_cast<QGroupBox*>(parent)) {
            QVERIFY2(box->contentsRect().contains(place), qPrintable(name + " on its group box's frame or title"));
        } else if (!stacked(c) && parent != window) {
            QVERIFY2(place.right() < parent->width() - 1 && place.bottom() < parent->height() - 1,
                     qPrintable(QString("%1 at its container's edge: %2,%3 %4x%5 in %6x%7").arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()).arg(parent->width()).arg(parent->height())));
        }
        for (QWidget* other : controls) {
            if (other == c || other->parentWidget() != parent || stacked(c) || stacked(other)) continue;
            QVERIFY2(!place.intersects(other->geometry()), qPrintable(name + " overlaps " + other->objectName()));
        }
    }
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void windows_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("points");
        for (const QString& style : QStyleFactory::keys())
            for (int points = 9; points <= 12; ++points)
                QTest::addRow("%s %d pt", qPrintable(style), points) << style << points;
    }
    void windows() {
        QFETCH(QString, style);
        QFETCH(int, points);
        QApplication::setStyle(style);
        QFont desktop = QApplication::font();
        desktop.setPointSize(points);
        QApplication::setFont(desktop);

        LinkedWindow lw;
        lw.w->show();
        lw.links->showDocked();
        QCoreApplication::processEvents();
        // The design's 9 pt, or the desktop's size when that is larger.
        for (QWidget* window : std::initializer_list<QWidget*>{lw.w.get(), &lw.opt()})
            for (const char* name : {"cmdEnc", "chkPDisp", "lstFile", "optNormalDec", "fraSample1"})
                if (auto* c = window->findChild<QWidget*>(name))
                    QCOMPARE(c->font().pointSizeF(), std::max(9.0, double(points)));
        checkWindow(lw.w.get());
        checkWindow(&lw.opt());
        FrmAbout about(lw.states, {});
        about.show();
        checkWindow(&about);

        // Every menu in the bar, none behind the overflow arrow.
        QMenuBar* bar = lw.w->menuBar();
        for (QAction* menu : bar->actions()) {
            const QRect at = bar->actionGeometry(menu);
            QVERIFY2(!at.isEmpty() && at.right() < bar->width(), qPrintable(menu->text()));
        }
        if (auto* more = bar->findChild<QToolButton*>("qt_menubar_ext_button")) QVERIFY(!more->isVisible());
    }
};

}  // namespace howa::test

QTEST_MAIN(howa::test::LayoutTest)
#include "layout_test.moc"
