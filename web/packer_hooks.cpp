// What our LZH writer asks of the archiver it runs in, for the page: no
// stop from inside a call (the page ends the worker), and no follower.
#include <cstdio>

#include "archiver/builtin/builtin_archiver.h"

namespace howa::builtin {

bool workGoesOn(int64_t, int64_t) { return true; }

// Nobody follows a packing in the page.
FollowedArchive* followedPacking() { return nullptr; }
void publishWritten(std::FILE*) {}

}  // namespace howa::builtin
