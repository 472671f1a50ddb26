// What a launcher gives each start of the program (gtk-launch, a desktop's
// menu or file manager): a startup notification to close once the program
// is up, and a token that lets its window come to the front. A start that
// hands its files to the running copy passes both on, and the running copy
// completes them as if it had been started.
#pragma once

#include <QByteArray>
#include <QWidget>

namespace howa {

struct LaunchToken {
    QByteArray startupId;        // DESKTOP_STARTUP_ID (X11 startup notification)
    QByteArray activationToken;  // XDG_ACTIVATION_TOKEN (Wayland's xdg-activation)
    bool empty() const { return startupId.isEmpty() && activationToken.isEmpty(); }
};

// This start's token. Read before the QApplication is made: Qt takes
// DESKTOP_STARTUP_ID out of the environment when it connects to X.
LaunchToken launchTokenOfThisStart();

// The text that ends a startup notification on X11.
QByteArray startupRemoveMessage(const QByteArray& startupId);

// Closes the launcher's startup notification of a start that was handed
// over (X11: "remove:" to the root window) and brings the window to the
// front with the token (Wayland: xdg-activation; X11: the launch's time,
// which a window manager preventing focus stealing compares).
void completeLaunch(QWidget& window, const LaunchToken& token);

}  // namespace howa
