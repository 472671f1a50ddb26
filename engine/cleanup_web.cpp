// The cleanup list in a browser page: no signal ends a page's worker with
// files to remove (its in-memory file system goes with it), so the list only
// keeps the slots the file layer asks for.
#include "cleanup.h"

namespace howa {

int noteCleanup(const std::string&, bool) { return -1; }
void forgetCleanup(int) {}
void cleanUpNow() noexcept {}
int terminationSignal() noexcept { return 0; }
void noteTermination(int) noexcept {}

}  // namespace howa
