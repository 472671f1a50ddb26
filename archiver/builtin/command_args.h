// A command line as the built-in archivers read it: the command word, the
// switches before the first path, then the paths. Double quotes group a path
// with spaces (no path may hold a quote itself).
#pragma once

#include <string>
#include <vector>

namespace howa::builtin {

struct CommandArgs {
    std::string command;
    std::vector<std::string> switches;
    std::vector<std::string> paths;

    bool has(const std::string& s) const;
};

// False when a quote is left open.
bool parseCommandArgs(const std::string& line, CommandArgs& out);

// The extraction form: archive, destination folder, and "*.*" or nothing.
struct MeltArgs {
    std::string archive;
    std::string dest;
};
bool meltArgs(const CommandArgs& args, MeltArgs& out);

// The compression form: archive, the folder holding the files, file names.
struct PackArgs {
    std::string archive;
    std::string folder;
    std::vector<std::string> files;
};
bool packArgs(const CommandArgs& args, PackArgs& out);

}  // namespace howa::builtin
