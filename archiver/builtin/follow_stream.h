// Reading an archive that another thread is still writing: each read waits
// for its bytes.
#pragma once

#include <cstdint>

#include "byte_source.h"
#include "engine/file_io.h"
#include "engine/growing_file.h"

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

// True when the file starts with the gzip signature.
bool startsWithGzip(FollowStream in);

}  // namespace howa::builtin
