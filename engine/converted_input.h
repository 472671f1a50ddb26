// A converted file opened for reading in whatever form an editor left it:
// the content between a byte-order mark and a final line break, in its own
// encoding (see text_form.h).
#pragma once

#include <cstdint>
#include <string>

#include "file_io.h"
#include "text_form.h"

namespace howa {

class ConvertedInput {
public:
    explicit ConvertedInput(const std::string& path);  // raises the file errors of InputFile

    TextForm form() const { return form_; }
    int64_t fileSize() const { return file_.size(); }
    // Content bytes from the current position to the end.
    int64_t remaining() const { return end_ - pos_; }
    // Reads up to n content bytes, in the file's own encoding; 0 at the end.
    size_t read(void* buffer, size_t n);
    // File offsets of the current position and of the content's end.
    int64_t position() const { return pos_; }
    int64_t end() const { return end_; }
    // Reads up to n content bytes at a file offset, leaving the position
    // alone; several threads may do this at once.
    size_t readAt(void* buffer, size_t n, int64_t offset);
    // Reads up to n bytes of the content as code page 932 text, whole
    // characters only (n of at least 64 bytes; the text may come in
    // pieces smaller than n); 0 at the end.
    size_t readText(uint8_t* buffer, size_t n);
    // Goes to the place where the code page 932 text has textOffset bytes
    // behind it (counted from the start of the content).
    void seekText(int64_t textOffset);

private:
    InputFile file_;
    TextForm form_ = TextForm::Cp932;
    int64_t begin_ = 0, end_ = 0, pos_ = 0;
};

}  // namespace howa
