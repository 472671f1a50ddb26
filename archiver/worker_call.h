// One archiver command run so that the caller's window keeps answering.
#pragma once

#include <cstdint>
#include <functional>

#include "archiver.h"
#include "engine/user_surface.h"

namespace howa {

// Runs command (one call of the archiver) on a worker thread when the
// archiver allows it; meanwhile this thread pumps the surface's events, shows
// the archiver's progress, hands its dialog entries to dialog (on this
// thread), and asks "本当に中止しますか？" once a stop is requested: a yes
// stops the archiver, which then fails and removes what it had begun. After a
// stop ui.cancelRequested() is true. Otherwise the command runs here, with
// dialog set on the archiver. Returns the command's answer.
// A packing command given follow publishes its archive's growth there.
int32_t runArchiverCommand(UserSurface& ui, Archiver& archiver, ArchiverDialog* dialog,
                           const std::function<int32_t()>& command, FollowedArchive* follow = nullptr);

}  // namespace howa
