#include "instance_handover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "frmmain.h"
#include "message_service.h"
#include "single_instance.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace howa {
namespace {

QString userId() {
#ifdef _WIN32
    return qEnvironmentVariable("USERNAME");
#else
    return QString::number(::geteuid());
#endif
}

// The launch token travels in lines of its own before the files; a file
// name is always a full path, so it never starts with these.
constexpr const char* kStartupIdKey = "DESKTOP_STARTUP_ID=";
constexpr const char* kActivationKey = "XDG_ACTIVATION_TOKEN=";

#ifndef _WIN32

// The socket file is this user's and no one else may open it.
bool ownSocket(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The process at the other end runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred cred {};
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::geteuid();
}

#else

bool ownSocket(const QString&) { return true; }
bool peerIsThisUser(const QLocalSocket&) { return true; }

#endif

}  // namespace

QString handOverSocketPath() {
    const QString name = "howa-" + userId() + ".socket";
#ifdef _WIN32
    return name;  // a named pipe of this session
#else
    const QString folder = instanceFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
#endif
}

// One item per line, in UTF-8; the end of the connection ends the list.
bool handOverFiles(const QString& path, const HandOver& handOver, int timeoutMs) {
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A socket of someone else's (or a file of another kind) is never
        // connected to, however long it stays.
        if (ownSocket(path)) {
            socket.connectToServer(path);
            if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) break;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    QByteArray data;
    auto add = [&data](const char* key, const QByteArray& value) {
        if (!value.isEmpty() && !value.contains('\n')) data += key + value + '\n';
    };
    add(kStartupIdKey, handOver.launch.startupId);
    add(kActivationKey, handOver.launch.activationToken);
    for (const std::string& f : handOver.files) data += QByteArray::fromStdString(f) + '\n';
    socket.write(data);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool HandOverServer::listen(const QString& path) {
    if (path.isEmpty()) return false;
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) return false;
    // What a second copy will check before it talks.
    if (!ownSocket(path)) {
        server_.close();
        return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Nothing of another user's is read.
            if (!peerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            take(socket);
        }
    });
    return true;
}

void HandOverServer::take(QLocalSocket* socket) {
    auto* data = new QByteArray;
    connect(socket, &QLocalSocket::readyRead, socket, [socket, data] { *data += socket->readAll(); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, data] {
        *data += socket->readAll();
        HandOver handOver;
        for (const QByteArray& line : data->split('\n')) {
            if (line.startsWith(kStartupIdKey))
                handOver.launch.startupId = line.mid(qsizetype(std::strlen(kStartupIdKey)));
            else if (line.startsWith(kActivationKey))
                handOver.launch.activationToken = line.mid(qsizetype(std::strlen(kActivationKey)));
            else if (line.startsWith('/')) handOver.files.push_back(line.toStdString());
        }
        delete data;
        socket->deleteLater();
        if (!handOver.files.empty()) emit arrived(handOver);
    });
    // Connected and gone before this slot ran.
    if (socket->state() == QLocalSocket::UnconnectedState) emit socket->disconnected();
}

bool listenForHandOvers(HandOverServer& server, MessageService& messages, QWidget* parent) {
    QString problem;
    const QString folder = instanceFolder(&problem);
    if (!folder.isEmpty()) {
        const QString path = handOverSocketPath();
        if (server.listen(path)) return true;
        problem = QString("「%1」で待ち受けできません（%2）。").arg(path, server.errorString());
    }
    messages.show(parent, ("あとから起動した「ホワリン」からファイルを受け取れません。\n" + problem).toStdString(),
                  MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

void deliverHandOvers(HandOverServer& server, FrmMain& window) {
    QObject::connect(&server, &HandOverServer::arrived, &window, [&window](const HandOver& handOver) {
        completeLaunch(window, handOver.launch);
        window.AddFilesToList(handOver.files);
    });
}

void raiseWindow(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace howa
