// The always-on-top switch as the user sees it: its face is green while on
// and the style's button face while off, whatever came before; the windows
// the main window opens come up above the on-top ones.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "app/core/main_window_rules.h"
#include "linked_window.h"
#include "controls/above_on_top.h"
#include "ui/qt/frmabout.h"

namespace howa::test {

class OnTopTest : public QObject {
    Q_OBJECT
private slots:
    void switchFaceFollowsTheState_data();
    void switchFaceFollowsTheState();
    void versionWindowAndMessagesComeAboveTheBand();
};

namespace {

QColor faceOf(QPushButton* button) {
    const QImage image = button->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

void OnTopTest::switchFaceFollowsTheState_data() {
    QTest::addColumn<int>("start");   // the colour read from Setting.ini
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("style");
    for (const char* style : {"Fusion", "Windows"}) {
        for (int clicks = 0; clicks <= 3; ++clicks) {
            QTest::addRow("%s from off, %d clicks", style, clicks) << int(kButtonFaceColour) << clicks << style;
            QTest::addRow("%s from on, %d clicks", style, clicks) << int(kOnTopColour) << clicks << style;
        }
    }
}

void OnTopTest::switchFaceFollowsTheState() {
    QFETCH(int, start);
    QFETCH(int, clicks);
    QFETCH(QString, style);
    QApplication::setStyle(style);
    LinkedWindow lw;
    lw.w->setOnTopColour(start);
    lw.w->show();
    auto* button = lw.m<QPushButton>("cmdOnTop");
    for (int i = 0; i < clicks; ++i) button->click();
    const bool on = (start == kOnTopColour) != (clicks % 2 == 1);
    QCOMPARE(lw.w->onTopColour(), on ? kOnTopColour : kButtonFaceColour);
    const QColor want = on ? QColor(0, 255, 0) : QApplication::palette(button).color(QPalette::Active, QPalette::Button);
    QCOMPARE(faceOf(button).name(), want.name());
}

void OnTopTest::versionWindowAndMessagesComeAboveTheBand() {
    LinkedWindow lw;
    lw.w->show();
    QCOMPARE(lw.w->onTopColour(), kOnTopColour);  // first run: on
    lw.w->rules().settingsMenu();
    QVERIFY(lw.opt().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bool aboutAbove = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* about = qobject_cast<FrmAbout*>(top); about && about->isVisible()) {
                aboutAbove = about->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                about->close();
            }
    });
    lw.w->rules().versionMenu();
    QVERIFY(aboutAbove);

    // Dialogs the main window makes itself ask to be above the band too.
    QMessageBox box(lw.w.get());
    QFileDialog files(lw.w.get());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&box, &files}) {
        aboveOnTopWindows(dialog, lw.w.get());
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    lw.m<QPushButton>("cmdOnTop")->click();  // off
    QMessageBox plain(lw.w.get());
    aboveOnTopWindows(&plain, lw.w.get());
    QVERIFY(!plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace howa::test

QTEST_MAIN(howa::test::OnTopTest)
#include "on_top_test.moc"
