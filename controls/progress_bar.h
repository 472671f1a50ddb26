// The one progress bar of the program: a bar that fills its host box and
// shows 0..100.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace howa {

class cProgressBar {
public:
    cProgressBar() = default;
    ~cProgressBar();
    cProgressBar(const cProgressBar&) = delete;
    cProgressBar& operator=(const cProgressBar&) = delete;

    // Attaches the bar to a host; a bar attached before is destroyed.
    void PictureBox(QWidget* ctlNewPictureBox);

    int Value() const { return mlngValue; }
    // Clamped into Min..Max, stored, and always passed on to the bar.
    void Value(int lngNewValue);

    int Max() const { return mlngMax; }
    int Min() const { return mlngMin; }
    // The bar itself (null while not attached), for the window's tests.
    QProgressBar* bar() const { return mbar; }

private:
    QPointer<QWidget> mhost;
    QPointer<QProgressBar> mbar;
    int mlngMax = 100;
    int mlngMin = 0;
    int mlngValue = 0;
};

// The process-wide instance, made when first touched.
cProgressBar& gclsProgressBar();
// Ends the instance (and its bar); the next touch makes a fresh one.
void releaseProgressBar();

}  // namespace howa
