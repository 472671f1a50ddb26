// Single-file gzip: writing one file at level 9 with its name and time, and
// reading one back under the name it stores.
#pragma once

#include <cstdint>
#include <string>

#include "byte_source.h"
#include "engine/extraction_rules.h"

namespace howa::builtin {

// Packs source into a gzip file at target (written under a temporary name
// first), storing storedName and the source's modification time. 0 on success.
int32_t gzipFile(const std::string& source, const std::string& target, const std::string& storedName, int level);

// True when the file starts with the gzip signature.
bool looksLikeGzip(const std::string& path);

// True when in starts with a gzip member whose data libarchive would read
// neither as a tar archive nor as another filter's stream (gzip, bzip2, xz):
// one that gunzipInto alone unpacks as TAR32 does. False whenever in doubt.
bool startsWithPlainGzip(ByteSource& in);
// The same of a file.
bool holdsPlainGzip(const std::string& path);

// Unpacks a gzip file (members one after another) into destFolder, under the
// stored name reduced to a plain file name, or, without a usable one, the
// archive's name less its extension. 0 on success; kKeptFileResult, before
// anything is written, when that name is a file the rules keep.
int32_t gunzipInto(const std::string& archive, const std::string& destFolder, ExtractionRules* rules = nullptr);
// The same, reading the archive of that name from in.
int32_t gunzipFrom(ByteSource& in, const std::string& archive, const std::string& destFolder,
                   ExtractionRules* rules = nullptr);

// The stored name as a plain file name ("" when none can be made of it).
std::string plainStoredName(const std::string& stored);

}  // namespace howa::builtin
