// What the commands of every built-in archiver share with the code beneath
// them: the work of the command running on a thread.
#include <algorithm>
#include <cstdio>

#include "builtin_archiver.h"
#include "engine/question_hold.h"

namespace howa::builtin {
namespace {

// The work of the command running on this thread (none outside a command).
thread_local ArchiverWork* tWork = nullptr;

}  // namespace

WorkScope::WorkScope(ArchiverWork* work) { tWork = work; }
WorkScope::~WorkScope() { tWork = nullptr; }

bool workGoesOn(int64_t done, int64_t total) {
    waitWhileQuestionOpen();
    if (!tWork) return true;
    if (total > 0) tWork->percent = static_cast<int>(std::min<int64_t>(100, std::max<int64_t>(0, done) * 100 / total));
    if (FollowedArchive* follow = tWork->follow) {
        follow->packed(done, total);
        // Nobody reads the archive any more: the job failed elsewhere.
        if (follow->lengths.readerGone()) return false;
    }
    return !tWork->stop.load();
}

FollowedArchive* followedPacking() { return tWork ? tWork->follow : nullptr; }

void publishWritten(FILE* out) {
    FollowedArchive* follow = followedPacking();
    if (!follow || std::fflush(out) != 0) return;
    const long at = std::ftell(out);
    if (at > 0) follow->lengths.grew(static_cast<uint64_t>(at));
}

}  // namespace howa::builtin
