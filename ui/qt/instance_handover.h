// Files for the running copy: a second copy started with files hands them
// over through a local socket of this user and ends; the running copy puts
// them on its list as if they had been dropped, and comes to the front.
// Both ends talk only to a peer of the same user: the socket must be this
// user's and only theirs to open, and the other end's user (SO_PEERCRED)
// this one.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "launch_feedback.h"

namespace howa {

class MessageService;

// The socket's path: in the instance folder, named with the user's id;
// empty when there is no instance folder.
QString handOverSocketPath();

// What a second copy hands over: its files, and its launch's token.
struct HandOver {
    std::vector<std::string> files;
    LaunchToken launch;
};

// Sends the hand-over to the copy listening at path; false when none
// answers within the time (a copy that is still starting gets that long to
// listen), or when the socket or the copy at it is not this user's.
bool handOverFiles(const QString& path, const HandOver& handOver, int timeoutMs = 5000);
inline bool handOverFiles(const QString& path, const std::vector<std::string>& files, int timeoutMs = 5000) {
    return handOverFiles(path, HandOver{files, {}}, timeoutMs);
}

// The running copy's end of it.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    explicit HandOverServer(QObject* parent = nullptr) : QObject(parent) {}
    // Only the copy holding the single-instance lock listens, so a socket
    // left by a copy that died is removed first. False, with why in
    // errorString(), when the socket cannot be made.
    bool listen(const QString& path);
    QString errorString() const { return server_.errorString(); }

signals:
    void arrived(const HandOver& handOver);

private:
    void take(QLocalSocket* socket);
    QLocalServer server_;
};

// Listens for hand-overs; when there is no instance folder or the socket
// cannot be made, tells the user so (the window works on, but a second
// copy cannot hand its files to it). False then.
bool listenForHandOvers(HandOverServer& server, MessageService& messages, QWidget* parent);

class FrmMain;

// Brings the window to the front, from the taskbar too.
void raiseWindow(QWidget& window);

// A hand-over completes the second copy's launch here, raises the window,
// and its files join the list as a drop does.
void deliverHandOvers(HandOverServer& server, FrmMain& window);

}  // namespace howa
