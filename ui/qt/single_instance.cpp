#include "single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace howa {

QString instanceLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return QDir(dir).filePath("howa.lock");
}

std::unique_ptr<QLockFile> claimSingleInstance(MessageService& messages, const QString& lockPath,
                                               const std::function<bool()>& handOver) {
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A copy that died leaves a stale lock; QLockFile takes it over when its
    // process is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return lock;
    if (handOver && handOver()) return nullptr;
    messages.showAboveAll("「ホワリン」は既に実行中です。", MsgButtons::Ok, MsgIcon::Information);
    return nullptr;
}

}  // namespace howa
