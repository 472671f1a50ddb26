/*
 * Remembers protected files by device and inode rather than by name, so a later check matches them
 * under whatever path they are reached.
 */
#include "extraction_rules.h"

namespace howa {

void ExtractionRules::keep(const std::string& path) {
    FileIdentity id = fileIdentity(path);
    if (id.valid) kept_.push_back({id, path});
}

bool ExtractionRules::clashes(uint64_t device, uint64_t inode) {
    for (const Kept& k : kept_)
        if (k.id.device == device && k.id.inode == inode) {
            // A miss leaves the earlier path in place.
            clash_ = k.path;
            return true;
        }
    return false;
}

bool ExtractionRules::keepsOn(uint64_t device) const {
    for (const Kept& k : kept_)
        if (k.id.device == device) return true;
    return false;
}

}  // namespace howa
