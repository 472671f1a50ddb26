// One running copy: a lock file in the user's runtime folder.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

#include "message_service.h"

namespace howa {

// Where the lock lives (the user's runtime folder, else the temp folder).
QString instanceLockPath();

// Takes the lock, or tells the user that a copy is running and returns null.
// The lock is held as long as the returned object lives.
std::unique_ptr<QLockFile> claimSingleInstance(MessageService& messages, const QString& lockPath);

}  // namespace howa
