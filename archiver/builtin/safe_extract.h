// Extraction of a whole archive through libarchive into one folder, entry by
// entry, with nothing landing outside that folder nor written through a link.
// Not libarchive's own writer (archive_write_disk, ARCHIVE_EXTRACT_SECURE_* flags and all): it names each entry as
// it is read, before the later headers are screened, and reaches it by path, not from its parent's handle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/extraction_rules.h"

struct archive;

namespace howa::builtin {

// Turns on the formats and filters an archiver reads.
using ReaderSetup = void (*)(struct archive*);

// 1 when libarchive, set up so, can read the first entry of the file.
int32_t checkWithLibarchive(const std::string& path, ReaderSetup setup);

// Extracts every entry into destFolder (created when missing). Returns 0, or
// kUnsafeEntryResult when an entry is refused (see EntryRules) or a folder on
// an entry's way is a link (the destination included, unless it is the
// user's own) or another user's (see ExtractFolder::open), or 1 for any
// other failure (a name that is neither UTF-8 nor code page 932 among them).
// Every header is read before anything gets a name or a folder is made: the
// data of the first entries is read along with them into nameless files
// (see HeldEntries), so that most archives are read once. Data found
// damaged after that ends the extraction with 1, the entries before it
// placed. Every reading is of the file opened first. No link is followed on
// the way to an entry; a regular file gets its name only once complete (see
// NewFile), so a failure leaves no partial file, nor does the end of the
// process where files can be nameless.
// onEntry, when given, hears of every entry with the share of the archive read.
// With rules: kKeptFileResult, before anything is written, when an entry
// would replace a kept file; files take the rules' fileMode when set.
int32_t extractWithLibarchive(const std::string& archivePath, const std::string& destFolder, ReaderSetup setup,
                              const std::function<void(const std::string&, int)>& onEntry = {},
                              ExtractionRules* rules = nullptr);

// The entry name as a relative path below the folder ("a/b/c"), or "" when it
// leaves the folder (a ".." part, an absolute name).
// Both separators count; "." parts are dropped; every other name is kept.
std::string safeRelativePath(const std::string& entryName);

}  // namespace howa::builtin
