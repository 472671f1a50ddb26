#include "launch_feedback.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "instance_handover.h"

#ifdef HOWA_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace howa {
namespace {

// A value of the notification's key=value text: quoted when it holds a
// space, a quote or a backslash.
QByteArray quotedValue(const QByteArray& value) {
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\')) return value;
    QByteArray out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

#ifdef HOWA_WITH_XCB

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// The startup-notification protocol: the text with its NUL in client
// messages of 20 bytes to the root window, the first of type
// _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO; the window field
// (one of the sender's) keeps the pieces of one message together.
void sendStartupMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t own, const QByteArray& message) {
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN"), more = atom(c, "_NET_STARTUP_INFO");
    const QByteArray text = message + '\0';
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t ev {};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 8;
        ev.window = own;
        ev.type = at == 0 ? begin : more;
        const auto n = static_cast<size_t>(std::min<qsizetype>(20, text.size() - at));
        std::memcpy(ev.data.data8, text.constData() + at, n);
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&ev));
    }
}

// The launch's X server time, which launchers put in the id after "_TIME".
uint32_t launchTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return 0;
    uint64_t t = 0;
    for (qsizetype i = at + 5; i < startupId.size() && startupId[i] >= '0' && startupId[i] <= '9'; ++i)
        t = t * 10 + static_cast<uint64_t>(startupId[i] - '0');
    return t <= 0xFFFFFFFFu ? static_cast<uint32_t>(t) : 0;
}

// Asks the window manager to activate the window as of the launch's time,
// as the application itself (source 1) would.
void activateAt(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, uint32_t time) {
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = atom(c, "_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 1;
    ev.data.data32[1] = time;
    ev.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

#endif

}  // namespace

LaunchToken launchTokenOfThisStart() { return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")}; }

QByteArray startupRemoveMessage(const QByteArray& startupId) { return "remove: ID=" + quotedValue(startupId); }

void completeLaunch(QWidget& window, const LaunchToken& token) {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith("wayland")) {
        // Qt's Wayland activation takes the token from here when the window
        // asks to be activated.
        const QByteArray t = token.activationToken.isEmpty() ? token.startupId : token.activationToken;
        if (!t.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", t);
    }
    raiseWindow(window);
#ifdef HOWA_WITH_XCB
    if (platform != "xcb" || token.startupId.isEmpty()) return;
    xcb_connection_t* c = x11Connection();
    if (!c) return;
    const auto own = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(c, own);
    if (root == XCB_WINDOW_NONE) return;
    if (const uint32_t time = launchTime(token.startupId)) activateAt(c, root, own, time);
    sendStartupMessage(c, root, own, startupRemoveMessage(token.startupId));
    xcb_flush(c);
#endif
}

}  // namespace howa
