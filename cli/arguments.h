// The command line of howa-cli.
#pragma once

#include <string>
#include <vector>

namespace howa::cli {

enum class Command { Help, Version, Convert, Restore, Info, Extract, Archivers };

struct Arguments {
    Command command = Command::Help;
    std::string dest;         // --dest; empty: beside each input (extract: beside each archive)
    bool deleteInput = false; // --delete
    bool compressed = true;   // --mode compressed|normal (first-run: compressed)
    std::string format = "auto";  // --format auto|cab|lzh|gz
    bool yes = false;         // --yes
    bool quiet = false;       // --quiet
    std::vector<std::string> files;
};

// Parses argv; on bad usage returns false with a message in error.
bool parseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error);

const char* usageText();

}  // namespace howa::cli
