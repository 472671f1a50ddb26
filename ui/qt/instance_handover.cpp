#include "instance_handover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "frmmain.h"

#ifndef _WIN32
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

}  // namespace

QString handOverSocketPath() {
    const QString name = "howa-" + userId() + ".socket";
#ifdef _WIN32
    return name;  // a named pipe of this session
#else
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return QDir(dir).filePath(name);
#endif
}

// One file name per line, in UTF-8; the end of the connection ends the list.
bool handOverFiles(const QString& path, const std::vector<std::string>& files, int timeoutMs) {
    QLocalSocket socket;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    QByteArray data;
    for (const std::string& f : files) data += QByteArray::fromStdString(f) + '\n';
    socket.write(data);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool HandOverServer::listen(const QString& path) {
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) take(socket);
    });
    return true;
}

void HandOverServer::take(QLocalSocket* socket) {
    auto* data = new QByteArray;
    connect(socket, &QLocalSocket::readyRead, socket, [socket, data] { *data += socket->readAll(); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, data] {
        *data += socket->readAll();
        std::vector<std::string> files;
        for (const QByteArray& line : data->split('\n'))
            if (!line.isEmpty()) files.push_back(line.toStdString());
        delete data;
        socket->deleteLater();
        if (!files.empty()) emit filesArrived(files);
    });
    // Connected and gone before this slot ran.
    if (socket->state() == QLocalSocket::UnconnectedState) emit socket->disconnected();
}

void deliverHandOvers(HandOverServer& server, FrmMain& window) {
    QObject::connect(&server, &HandOverServer::filesArrived, &window, [&window](const std::vector<std::string>& files) {
        raiseWindow(window);
        window.AddFilesToList(files);
    });
}

void raiseWindow(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace howa
