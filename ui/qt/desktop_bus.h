// What the window tells the desktop over the session bus: freedesktop
// notifications (org.freedesktop.Notifications), and the run's progress on
// the taskbar entry through com.canonical.Unity.LauncherEntry, which KDE's
// and GNOME's docks read. Without a session bus, or with nobody listening,
// nothing is shown and nothing waits.
#pragma once

#include <QString>

namespace howa {

class DesktopBus {
public:
    // The desktop entry's id ("com.example.howa"), naming the taskbar entry.
    explicit DesktopBus(QString desktopId);

    void notify(const QString& summary, const QString& body);
    // The taskbar entry's progress shown (0..100) or taken away.
    void showProgress(int percent);
    void hideProgress();

private:
    void update(bool visible, int percent);

    QString id_, appUri_;
    bool visible_ = false;
    int percent_ = -1;
};

}  // namespace howa
