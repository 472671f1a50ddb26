// One running copy: a lock file in a folder only this user can enter.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

#include "message_service.h"

namespace howa {

// The folder of the lock and of the hand-over socket: the user's runtime
// folder (XDG_RUNTIME_DIR) when it is a private folder of theirs, else a
// private folder of theirs in the temporary folder, made and checked as a
// run's temporary folder is (0700, theirs, no link): a lock or a socket
// another user planted in a shared folder such as /tmp is never looked at.
// Empty when neither can be had, problem then telling why (in Japanese).
QString instanceFolder(QString* problem = nullptr);

// Where the lock lives; empty when there is no instance folder.
QString instanceLockPath();

// Takes the lock, or returns null when a copy is running: handOver (when
// given) passes this start's files to it, and when it has none to pass or
// the copy does not answer, the user is told above every window.
// The lock is held as long as the returned object lives. Without a lock
// path this copy runs on its own, and the object holds no lock.
std::unique_ptr<QLockFile> claimSingleInstance(MessageService& messages, const QString& lockPath,
                                               const std::function<bool()>& handOver = {});

}  // namespace howa
