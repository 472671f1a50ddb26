// Extraction of a whole archive through libarchive into one folder, entry by
// entry, with nothing landing outside that folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct archive;

namespace howa::builtin {

// Turns on the formats and filters an archiver reads.
using ReaderSetup = void (*)(struct archive*);

// 1 when libarchive, set up so, can read the first entry of the file.
int32_t checkWithLibarchive(const std::string& path, ReaderSetup setup);

// Extracts every entry into destFolder (created when missing). Returns 0, or
// kUnsafeEntryResult when an entry is refused (a name with "..", an absolute
// name, a link pointing outside, a device file, a path through a link), or 1
// for any other failure (a name that is neither UTF-8 nor code page 932
// among them). Every regular file is written under a temporary name
// beside its place and renamed when complete, so a failure leaves no partial
// file under an entry's name.
// onEntry, when given, hears of every entry with the share of the archive read.
int32_t extractWithLibarchive(const std::string& archivePath, const std::string& destFolder, ReaderSetup setup,
                              const std::function<void(const std::string&, int)>& onEntry = {});

// The entry name as a safe relative path below the folder ("a/b/c"), or ""
// when it must be refused. Both separators count; "." parts are dropped.
std::string safeRelativePath(const std::string& entryName);

}  // namespace howa::builtin
