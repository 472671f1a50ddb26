// Reading and extracting an archive that another thread is still writing:
// each read waits for its bytes, and nothing gets its name in the
// destination before the writer said the archive is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/extraction_rules.h"
#include "engine/file_io.h"
#include "follow_stream.h"
#include "safe_extract.h"

namespace howa::builtin {

// checkWithLibarchive of the whole file, answered once enough is written.
int32_t checkFollowing(FollowStream in, ReaderSetup setup);

// The answer of extractOnlyFileFollowing for an archive it leaves to the
// extraction of the whole file.
inline constexpr int32_t kNotFollowed = -2;

// Extracts, as extractWithLibarchive would, an archive whose only entry is
// a regular file at the top of destFolder, while it is being written: the
// file stays nameless until the archive ended, its end was read (every header
// seen) and the writer finished. A refused first entry answers as the
// screening of the whole archive does; any other archive, and any other
// failure, answers kNotFollowed, having left nothing.
int32_t extractOnlyFileFollowing(FollowStream in, const std::string& destFolder, ReaderSetup setup,
                                 const std::function<void(const std::string&, int)>& onEntry,
                                 ExtractionRules* rules);

}  // namespace howa::builtin
