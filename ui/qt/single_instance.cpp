#include "single_instance.h"

#include <QDir>

#include "engine/conversion.h"
#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace howa {

QString instanceFolder(QString* problem) {
#ifdef _WIN32
    if (problem) problem->clear();
    return QDir::tempPath();
#else
    if (problem) problem->clear();
    const std::string runtime = environmentText("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/' && isPrivateFolder(runtime)) return QString::fromStdString(runtime);
    // The folder the run's temporary folders go to, so the user's own TEMP
    // or TMPDIR decides as it does for them.
    const std::string base = defaultTempFolder();
    const std::string name = "howa-instance-" + std::to_string(::geteuid());
    try {
        std::string folder = privateFolderNamed(base, name);
        folder.pop_back();
        return QString::fromStdString(folder);
    } catch (const HowaError&) {
        if (problem)
            *problem = QString("フォルダー「%1」は、このユーザーだけが使えるフォルダーではないか、作れません。")
                           .arg(QString::fromStdString(fstrAddBackslash(base) + name));
        return {};
    }
#endif
}

QString instanceLockPath() {
    const QString folder = instanceFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath("howa.lock");
}

std::unique_ptr<QLockFile> claimSingleInstance(MessageService& messages, const QString& lockPath,
                                               const std::function<bool()>& handOver) {
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (lockPath.isEmpty()) return lock;
    // A copy that died leaves a stale lock; QLockFile takes it over when its
    // process is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return lock;
    if (handOver && handOver()) return nullptr;
    messages.showAboveAll("「ホワリン」は既に実行中です。", MsgButtons::Ok, MsgIcon::Information);
    return nullptr;
}

}  // namespace howa
