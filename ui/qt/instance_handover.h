// Files for the running copy: a second copy started with files hands them
// over through a local socket of this user and ends; the running copy puts
// them on its list as if they had been dropped, and comes to the front.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace howa {

// The socket's path: in the user's runtime folder, named with the user's id.
QString handOverSocketPath();

// Sends the files to the copy listening at path; false when none answers
// within the time (a copy that is still starting gets that long to listen).
bool handOverFiles(const QString& path, const std::vector<std::string>& files, int timeoutMs = 5000);

// The running copy's end of it.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    explicit HandOverServer(QObject* parent = nullptr) : QObject(parent) {}
    // Only the copy holding the single-instance lock listens, so a socket
    // left by a copy that died is removed first.
    bool listen(const QString& path);

signals:
    void filesArrived(const std::vector<std::string>& files);

private:
    void take(QLocalSocket* socket);
    QLocalServer server_;
};

class FrmMain;

// Brings the window to the front, from the taskbar too.
void raiseWindow(QWidget& window);

// Files that arrive raise the window and join its list as a drop does.
void deliverHandOvers(HandOverServer& server, FrmMain& window);

}  // namespace howa
