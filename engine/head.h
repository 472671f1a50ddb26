// The header of a converted file: kind marker, stored size, stored extension.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "blank_format.h"

namespace howa {

// What the header of a file says, read as CP932 characters. Only what the
// reader can ever use is kept, so a huge file that merely looks like a header
// costs no memory: runs are cut after 31 characters (already too long to
// read) and the extension after kMaxExtensionChars characters.
struct HowaHeader {
    static constexpr size_t kMaxRun = 31;
    static constexpr size_t kMaxExtensionChars = 1024;

    bool found = false;          // two adjacent IDSPs exist
    std::string marker;          // first <= 6 characters of field 0; a two-byte character as 0xFF
    bool field0Short = true;     // field 0 has fewer than 6 characters
    std::string sizeDigits;      // "0"/"1" of the size run, at most kMaxRun
    std::vector<std::string> extensionDigits;  // one digit text per extension character
    bool extensionTruncated = false;
    int64_t bodyOffset = -1;     // byte offset of the body's first record

    ConvertedKind kind() const;
    int32_t storedSize() const;  // -1 when unreadable
    // The stored extension as UTF-8, or nothing when a run names no
    // character (or there are too many).
    bool extension(std::string& out) const;
};

// Incremental reader: feed the file's bytes in order until it says done.
class HeaderScanner {
public:
    HeaderScanner() = default;
    // kindOnly: stop as soon as the first characters rule out every marker,
    // so a plain file is judged from its first bytes; the header then says
    // nothing more than that it was not found.
    explicit HeaderScanner(bool kindOnly) : kindOnly_(kindOnly) {}
    // Returns true once the header and the separators after it are complete.
    bool feed(const uint8_t* data, size_t size);
    // Ends the input; completes a header that ends at the end of the file.
    HowaHeader finish();

private:
    void onChar(uint32_t ch);
    bool saturated() const;
    size_t skipSaturated(const uint8_t* data, size_t from, size_t size);  // 0x20, 0x09, other single bytes, 0x8140, other pairs
    HowaHeader h_;
    int64_t offset_ = 0;        // bytes consumed
    int pendingLead_ = -1;      // a lead byte waiting for its trail
    bool inHeader_ = true;
    bool done_ = false;
    bool lastWasIdsp_ = false;
    size_t field_ = 0;          // current field number
    size_t fieldChars_ = 0;     // characters in the current field
    bool skipField_ = false;    // extension beyond the cap
    bool kindOnly_ = false;
    bool ruledOut_ = false;     // kindOnly_ and no marker can match
    // Field 0 and the extension fields are only provisional until the pair
    // of IDSPs is found; a plain file simply never confirms them.
};

// Reads the header of a file, in any form an editor may have left it
// (ConvertedInput); bodyOffset counts bytes of its code page 932 text. File
// errors (53, 75, ...) are raised; an empty file is an error too, as it
// cannot be read at all.
HowaHeader readHowaHeader(const std::string& path);
// The same, but stops early on a file no marker can match (see HeaderScanner);
// enough for kind(). A file whose first read held it whole gives whole, when
// asked for, its readHowaHeader as well: a small file is read once.
HowaHeader readHowaHeaderKind(const std::string& path, std::optional<HowaHeader>* whole = nullptr);

class clsManageHowaHead {
public:
    void pstrSetFileName(const std::string& strFielName);
    const std::string& pstrSetFileName() const { return path_; }

    ConvertedKind fudtJudHowaFile() const;
    int32_t flngGetFileSize() const;
    std::string fstrGetExtension() const;

    // The size run, and the extension field (runs joined by IDSP); "" on any error.
    static std::string fstrFsizeToBlank(int32_t lngFileSize);
    static std::string fstrExtenToBlank(const std::string& strExtension);

    const HowaHeader& header() const { return full(); }

private:
    const HowaHeader& full() const;

    std::string path_;
    HowaHeader header_;  // read for the kind only until more is asked for
    mutable std::optional<HowaHeader> full_;
};

// The extension field for an extension, with each character's CP932 code
// as an unsigned 16-bit run; errExtensionChar when a character has no CP932
// form.
std::string extensionField(const std::string& extension);

}  // namespace howa
