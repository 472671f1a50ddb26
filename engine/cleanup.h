// What a run must not leave behind when it is ended at once by a second
// termination signal: partial files and the run's private temporary folder.
// The list is kept where a signal handler can read it without locks.
#pragma once

#include <string>

namespace howa {

// Notes a partial file (folder false) or a private temporary folder whose
// files are removed with it; returns a slot for forgetCleanup, -1 when the
// list is full (the normal paths still remove it).
int noteCleanup(const std::string& path, bool folder);
void forgetCleanup(int slot);

// Removes everything noted. Safe to call from a signal handler (on Windows
// it runs in the console control thread).
void cleanUpNow() noexcept;

// Set by the termination signals (SIGTERM, SIGHUP): the run stops as after
// a confirmed stop, without asking. 0 while none came.
int terminationSignal() noexcept;
void noteTermination(int signal) noexcept;

}  // namespace howa
