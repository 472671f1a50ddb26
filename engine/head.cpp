#include "head.h"

#include <cstring>
#include <vector>

#include "bits.h"
#include "converted_input.h"
#include "cp932.h"
#include "errors.h"
#include "file_io.h"

namespace howa {
namespace {

constexpr uint32_t kIdspChar = 0x8140;

char digitOf(uint32_t ch) { return ch == 0x20 ? '0' : '1'; }

bool markerPrefix(const std::string& start) {
    for (std::string_view m : kMarkers)
        if (m.substr(0, start.size()) == start) return true;
    return false;
}

}  // namespace

ConvertedKind HowaHeader::kind() const {
    if (!found) return ckNotConverted;
    for (size_t k = 0; k < kMarkers.size(); ++k)
        if (marker == kMarkers[k]) return static_cast<ConvertedKind>(k);
    return ckNotConverted;
}

int32_t HowaHeader::storedSize() const {
    if (!found || field0Short || sizeDigits.size() >= kMaxRun) return -1;
    return flngBinToNum(sizeDigits);
}

bool HowaHeader::extension(std::string& out) const {
    out.clear();
    if (!found || extensionTruncated) return false;
    for (const std::string& digits : extensionDigits) {
        if (digits.size() >= kMaxRun) return false;
        auto ch = cp932::charOfCode(static_cast<uint32_t>(flngBinToNum(digits)));
        if (!ch) return false;
        out += *ch;
    }
    return true;
}

void HeaderScanner::onChar(uint32_t ch) {
    if (!inHeader_) {
        if (ch == kIdspChar) return;  // the rest of the stretch of separators
        done_ = true;
        return;
    }
    if (ch == kIdspChar) {
        if (kindOnly_ && field_ == 0 && h_.marker.size() < 6) {
            ruledOut_ = true;  // a field 0 this short is no marker
            done_ = true;
            return;
        }
        if (lastWasIdsp_) {
            // Two IDSPs in a row end the header; the field between them is
            // the last, empty one.
            h_.found = true;
            if (field_ >= 1 && !h_.extensionDigits.empty() && fieldChars_ == 0 && !skipField_)
                h_.extensionDigits.pop_back();
            inHeader_ = false;
            return;
        }
        lastWasIdsp_ = true;
        ++field_;
        fieldChars_ = 0;
        skipField_ = field_ > HowaHeader::kMaxExtensionChars;
        if (skipField_) h_.extensionTruncated = true;
        else h_.extensionDigits.emplace_back();
        return;
    }
    lastWasIdsp_ = false;
    if (field_ == 0) {
        if (fieldChars_ < 6) {
            h_.marker.push_back(ch > 0xFF ? '\xFF' : static_cast<char>(ch));
            if (fieldChars_ == 5) h_.field0Short = false;
            if (kindOnly_ && !markerPrefix(h_.marker)) {
                ruledOut_ = true;
                done_ = true;
                return;
            }
        } else if (h_.sizeDigits.size() < HowaHeader::kMaxRun) {
            h_.sizeDigits.push_back(digitOf(ch));
        }
    } else if (!skipField_) {
        std::string& digits = h_.extensionDigits.back();
        if (digits.size() < HowaHeader::kMaxRun) digits.push_back(digitOf(ch));
    }
    ++fieldChars_;
}

// Once a field holds more characters than any reader looks at, only the next
// separator matters. Finding it byte by byte is slow on large plain files, so
// jump between candidate 81 40 pairs: a candidate is a real IDSP exactly when
// an even number of lead bytes precedes it back to a character boundary
// (every lead byte is also a valid trail byte, so such a run pairs up from its
// start).
size_t HeaderScanner::skipSaturated(const uint8_t* data, size_t from, size_t size) {
    auto leadRunBefore = [&](size_t p, size_t boundary) {
        size_t k = 0;
        while (p > boundary && cp932::isLeadByte(data[p - 1])) --p, ++k;
        return k;
    };
    // memchr for the lead is vectorised; memmem for two bytes is not.
    auto findIdsp = [&](size_t at) -> const void* {
        while (at + 1 < size) {
            const auto* hit = static_cast<const uint8_t*>(memchr(data + at, kIdspLead, size - at - 1));
            if (!hit) return nullptr;
            if (hit[1] == kIdspTrail) return hit;
            at = static_cast<size_t>(hit - data) + 1;
        }
        return nullptr;
    };
    size_t boundary = from;
    while (boundary + 1 < size) {
        const void* hit = findIdsp(boundary);
        if (!hit) break;
        size_t p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
        if (leadRunBefore(p, boundary) % 2 == 0) return p;  // the slow path takes the IDSP
        boundary = p + 2;  // 81 was a trail; 40 closes that character
    }
    if (boundary >= size) return size;
    // No separator in this block: end on a boundary or on a pending lead.
    if (cp932::isLeadByte(data[size - 1]) && leadRunBefore(size, boundary) % 2 == 1) {
        pendingLead_ = data[size - 1];
        return size;
    }
    return size;
}

bool HeaderScanner::saturated() const {
    if (!inHeader_ || lastWasIdsp_) return false;
    if (field_ == 0) return fieldChars_ >= 6 + HowaHeader::kMaxRun;
    return skipField_ || h_.extensionDigits.back().size() >= HowaHeader::kMaxRun;
}

bool HeaderScanner::feed(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size && !done_) {
        if (pendingLead_ < 0 && saturated()) {
            i = skipSaturated(data, i, size);
            if (i >= size) break;
        }
        uint8_t b = data[i];
        int64_t start = offset_ + static_cast<int64_t>(i);
        if (pendingLead_ >= 0) {
            int lead = pendingLead_;
            pendingLead_ = -1;
            if (cp932::isTrailByte(b)) {
                onChar(static_cast<uint32_t>(lead << 8 | b));
                if (done_) {
                    h_.bodyOffset = start - 1;
                    break;
                }
                ++i;
                continue;
            }
            // A lead byte without a valid trail is a character of its own.
            onChar(static_cast<uint32_t>(lead));
            if (done_) {
                h_.bodyOffset = start - 1;
                break;
            }
        }
        if (cp932::isLeadByte(b)) {
            pendingLead_ = b;
            ++i;
            continue;
        }
        onChar(b);
        if (done_) {
            h_.bodyOffset = start;
            break;
        }
        ++i;
    }
    offset_ += static_cast<int64_t>(i);
    return done_;
}

HowaHeader HeaderScanner::finish() {
    if (ruledOut_) return HowaHeader{};
    if (!done_ && pendingLead_ >= 0) {
        int64_t leadAt = offset_ - 1;
        onChar(static_cast<uint32_t>(pendingLead_));
        pendingLead_ = -1;
        if (done_) h_.bodyOffset = leadAt;
    }
    if (h_.found && h_.bodyOffset < 0) h_.bodyOffset = offset_;
    if (!h_.found) h_ = HowaHeader{};
    return h_;
}

namespace {

HowaHeader readHeader(const std::string& path, bool kindOnly, std::optional<HowaHeader>* whole) {
    ConvertedInput in(path);
    if (in.fileSize() == 0) raise(errPastEnd, path + ": ファイルが空です。");
    HeaderScanner scanner(kindOnly);
    // The first read is small: most files are judged by their first bytes,
    // and a small file is all there.
    std::vector<uint8_t> buf(4096);
    size_t n = 0, got = 0;
    do {
        got = in.readText(buf.data() + n, buf.size() - n);
        n += got;
    } while (got > 0 && buf.size() - n >= 64);  // readText takes 64 bytes at least
    if (whole && got == 0) {
        HeaderScanner full(false);
        full.feed(buf.data(), n);
        *whole = full.finish();
    }
    if (n == 0 || scanner.feed(buf.data(), n)) return scanner.finish();
    buf.resize(64 * 1024);
    for (;;) {
        n = in.readText(buf.data(), buf.size());
        if (n == 0 || scanner.feed(buf.data(), n)) break;
    }
    return scanner.finish();
}

}  // namespace

HowaHeader readHowaHeader(const std::string& path) { return readHeader(path, false, nullptr); }

HowaHeader readHowaHeaderKind(const std::string& path, std::optional<HowaHeader>* whole) {
    return readHeader(path, true, whole);
}

void clsManageHowaHead::pstrSetFileName(const std::string& strFielName) {
    path_ = strFielName;
    full_.reset();
    header_ = readHowaHeaderKind(strFielName, &full_);
}

const HowaHeader& clsManageHowaHead::full() const {
    // A file with a marker was read to its header's end already.
    if (!full_) full_ = header_.kind() == ckNotConverted ? readHowaHeader(path_) : header_;
    return *full_;
}

ConvertedKind clsManageHowaHead::fudtJudHowaFile() const { return header_.kind(); }

int32_t clsManageHowaHead::flngGetFileSize() const {
    try {
        return full().storedSize();
    } catch (const HowaError&) {
        return -1;
    }
}

std::string clsManageHowaHead::fstrGetExtension() const {
    std::string ext;
    try {
        if (full().extension(ext)) return ext;
    } catch (const HowaError&) {
    }
    return {};
}

std::string extensionField(const std::string& extension) {
    auto codes = cp932::codesOf(extension);
    if (!codes) raise(errExtensionChar, "拡張子「" + extension + "」にShift_JISで表せない文字があります。");
    std::string field;
    for (size_t i = 0; i < codes->size(); ++i) {
        if (i > 0) field += kIdsp;
        field += numToBlankRun(static_cast<int32_t>((*codes)[i]));  // unsigned 16-bit code
    }
    return field;
}

std::string clsManageHowaHead::fstrFsizeToBlank(int32_t lngFileSize) {
    try {
        return numToBlankRun(lngFileSize);
    } catch (const HowaError&) {
        return {};
    }
}

std::string clsManageHowaHead::fstrExtenToBlank(const std::string& strExtension) {
    try {
        return extensionField(strExtension);
    } catch (const HowaError&) {
        return {};
    }
}

}  // namespace howa
