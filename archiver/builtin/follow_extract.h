// Reading and extracting an archive that another thread is still writing:
// each read waits for its bytes, and nothing gets its name in the
// destination before the writer said the archive is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/extraction_rules.h"
#include "engine/file_io.h"
#include "byte_source.h"
#include "engine/growing_file.h"
#include "safe_extract.h"

namespace howa::builtin {

// A sequential reading of the growing file from its start, through a handle
// of its own.
class FollowStream : public ByteSource {
public:
    FollowStream(GrowingFile& growing, InputFile& file) : growing_(growing), file_(file) {}

    // Up to n bytes, waiting for them; 0 at the end of the complete file,
    // -1 when the writer abandoned it or the reading failed.
    int64_t read(void* buffer, size_t n) override;
    int64_t position() const override { return position_; }
    // The length written so far.
    int64_t known() override { return static_cast<int64_t>(growing_.extent().length); }
    // Waits for the writer's end: true when the file is complete.
    bool whole() override;
    // The same file read again from its start.
    FollowStream fromStart() const { return FollowStream(growing_, file_); }

private:
    GrowingFile& growing_;
    InputFile& file_;
    int64_t position_ = 0;
};

// checkWithLibarchive of the whole file, answered once enough is written.
int32_t checkFollowing(FollowStream in, ReaderSetup setup);

// True when the file starts with the gzip signature.
bool startsWithGzip(FollowStream in);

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
