// One running copy: a lock file in the user's runtime folder.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

#include "message_service.h"

namespace howa {

// Where the lock lives (the user's runtime folder, else the temp folder).
QString instanceLockPath();

// Takes the lock, or returns null when a copy is running: handOver (when
// given) passes this start's files to it, and when it has none to pass or
// the copy does not answer, the user is told above every window.
// The lock is held as long as the returned object lives.
std::unique_ptr<QLockFile> claimSingleInstance(MessageService& messages, const QString& lockPath,
                                               const std::function<bool()>& handOver = {});

}  // namespace howa
