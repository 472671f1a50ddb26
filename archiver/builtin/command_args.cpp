/*
 * Splits a command line into words and sorts them by position into command, switches and paths.
 * Two further checks then fit the parsed paths to the extraction form or the compression form,
 * leaving their output untouched when the paths don't fit.
 */
#include "command_args.h"

#include <algorithm>

#include "engine/paths.h"

namespace howa::builtin {
namespace {

bool endsInSeparator(const std::string& s) {
    // A backslash ends a folder name only under Windows paths; elsewhere it is an ordinary
    // character of a name.
    return !s.empty() && (s.back() == '/' || (nativePathStyle() == PathStyle::Windows && s.back() == '\\'));
}

}  // namespace

bool CommandArgs::has(const std::string& s) const {
    return std::find(switches.begin(), switches.end(), s) != switches.end();
}

bool parseCommandArgs(const std::string& line, CommandArgs& out) {
    out = CommandArgs{};
    std::vector<std::string> tokens;
    std::string token;
    bool inToken = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes are dropped without ending the word, so a" b"c is one word, and "" alone
            // gives an empty one.
            quoted = !quoted;
            inToken = true;
        } else if (c == ' ' && !quoted) {
            if (inToken) tokens.push_back(token);
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (quoted) return false;
    if (inToken) tokens.push_back(token);
    if (tokens.empty()) return false;
    out.command = tokens[0];
    // A lone "-" counts as a path. The line -a -j "x y.cab" in/ -b gives command -a, switch -j and
    // the paths x y.cab, in/ and -b.
    size_t i = 1;
    // A file name starting with "-" after the first path is still a path.
    for (; i < tokens.size() && tokens[i].size() > 1 && tokens[i][0] == '-'; ++i) out.switches.push_back(tokens[i]);
    out.paths.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
    return true;
}

bool meltArgs(const CommandArgs& args, MeltArgs& out) {
    const auto& p = args.paths;
    if (p.size() < 2 || p.size() > 3 || !endsInSeparator(p[1])) return false;
    if (p.size() == 3 && p[2] != "*.*" && p[2] != "*") return false;
    out.archive = p[0];
    out.dest = p[1];
    return true;
}

bool packArgs(const CommandArgs& args, PackArgs& out) {
    const auto& p = args.paths;
    if (p.size() < 3 || !endsInSeparator(p[1])) return false;
    out.archive = p[0];
    out.folder = p[1];
    out.files.assign(p.begin() + 2, p.end());
    return true;
}

}  // namespace howa::builtin
