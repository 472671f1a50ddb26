// Extracting through the program's own path, and what it left, for the
// archiver tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archiver/melt_archive.h"
#include "archiver/probe.h"
#include "support/error_of.h"
#include "support/scripted_surface.h"

namespace howa::test {

// The error an extraction into dest ends with (0 when it succeeds).
inline int32_t melt(const std::string& archive, const std::string& dest) {
    ScriptedSurface ui;
    return errorOf([&] { MeltArchive(ui, dllStates(), programArchivers(), 0, archive, dest, false); });
}

// Every file below root (links included, folders not), as relative paths.
inline std::vector<std::string> tree(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory() || e.is_symlink()) out.push_back(e.path().lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace howa::test
