#include "text_form.h"

#include <array>
#include <bit>

#include "blank_format.h"
#include "cp932.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define HOWA_X86 1
#include <immintrin.h>
#endif

namespace howa {
namespace {

constexpr uint8_t kUnknown = '?';
constexpr size_t kCutSearch = 64 * 1024;

// One character of the input: how many bytes it takes, and its text.
struct Char {
    size_t in;
    uint8_t text[2];
    size_t len;
};

size_t utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

uint16_t unitAt(TextForm form, const uint8_t* p) {
    return form == TextForm::Utf16Le ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool isHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A malformed sequence is one "?" for its lead and the continuation bytes
// that follow it, so the same bytes give the same text however the blocks
// are cut (a block ends on a boundary, see textBoundary).
Char charAt(TextForm form, const uint8_t* p, size_t avail) {
    if (form == TextForm::Utf8) {
        const uint8_t b = p[0];
        if (b < 0x80) return {1, {b, 0}, 1};
        if (b == 0xE3 && avail >= 3 && p[1] == 0x80 && p[2] == 0x80) return {3, {kIdspLead, kIdspTrail}, 2};
        size_t len = utf8Length(b), k = 1;
        while (k < len && k < avail && (p[k] & 0xC0) == 0x80) ++k;
        return {k, {kUnknown, 0}, 1};
    }
    if (avail < 2) return {avail, {kUnknown, 0}, 1};
    const uint16_t u = unitAt(form, p);
    if (u == 0x3000) return {2, {kIdspLead, kIdspTrail}, 2};
    if (u < 0x80) return {2, {static_cast<uint8_t>(u), 0}, 1};
    if (isHighSurrogate(u) && avail >= 4 && isLowSurrogate(unitAt(form, p + 2))) return {4, {kUnknown, 0}, 1};
    return {2, {kUnknown, 0}, 1};
}

size_t toCp932Scalar(TextForm form, const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    for (size_t i = 0; i < n;) {
        Char c = charAt(form, in + i, n - i);
        o[0] = c.text[0];
        o[1] = c.text[1];
        o += c.len;
        i += c.in;
    }
    return static_cast<size_t>(o - out);
}

#ifdef HOWA_X86

#define HOWA_AVX2 __attribute__((target("avx2,popcnt")))

// pshufb indices that gather the bytes whose bit is set in the mask.
constexpr std::array<uint64_t, 256> makeGather() {
    std::array<uint64_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m) {
        uint64_t v = ~uint64_t{0};  // 0x80 and above: zero bytes
        unsigned k = 0;
        for (unsigned b = 0; b < 8; ++b)
            if (m >> b & 1u) {
                v &= ~(uint64_t{0xFF} << (8 * k));
                v |= uint64_t{b} << (8 * k);
                ++k;
            }
        t[m] = v;
    }
    return t;
}
constexpr std::array<uint64_t, 256> kGather = makeGather();

// A 32-bit mask as a vector of 00/FF bytes.
HOWA_AVX2 inline __m256i bytesOf(uint32_t mask) {
    const __m256i idx = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3,
                                         3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(mask)), idx);
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// Writes the bytes of the 16 in v whose bit in keep is set; returns how many.
HOWA_AVX2 inline size_t gather16(__m128i v, uint32_t keep, uint8_t* o) {
    const uint32_t lo = keep & 0xFFu, hi = keep >> 8 & 0xFFu;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o),
                     _mm_shuffle_epi8(v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kGather[lo]))));
    o += std::popcount(lo);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o),
                     _mm_shuffle_epi8(_mm_srli_si128(v, 8), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kGather[hi]))));
    return static_cast<size_t>(std::popcount(lo) + std::popcount(hi));
}

// 32 bytes at a time: a window whose only bytes above 0x7F belong to whole
// E3 80 80 triples becomes its text by turning each E3 into 81, the first 80
// into 40 and squeezing out the second 80. A triple that starts in the last
// two bytes hands the rest of its work to the next window, so the windows
// step by a fixed 32 bytes. Any other window goes through the scalar code.
HOWA_AVX2 size_t utf8ToCp932Avx2(const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    size_t i = 0;
    uint64_t to40In = 0, dropIn = 0;  // positions of this window owed by a triple before it
    const __m256i e3 = _mm256_set1_epi8(static_cast<char>(0xE3));
    const __m256i x80 = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i x81 = _mm256_set1_epi8(static_cast<char>(0x81));
    const __m256i x40 = _mm256_set1_epi8(0x40);
    auto settleCarry = [&] {
        // The owed part of a triple that the last window began.
        if (to40In & 1u) *o++ = 0x40;
        i += static_cast<size_t>(std::popcount(to40In | dropIn));
        to40In = dropIn = 0;
    };
    while (i + 34 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
        const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 2));
        const __m256i trip = _mm256_and_si256(_mm256_cmpeq_epi8(v, e3),
                                              _mm256_and_si256(_mm256_cmpeq_epi8(v1, x80), _mm256_cmpeq_epi8(v2, x80)));
        const auto tripBits = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(trip)));
        const auto high = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(v)));
        const uint64_t to40 = tripBits << 1 | to40In, drop = tripBits << 2 | dropIn;
        if (high != ((tripBits | to40 | drop) & 0xFFFFFFFFu)) {
            const size_t stop = i + 32;
            settleCarry();
            while (i < stop) {
                Char c = charAt(TextForm::Utf8, in + i, n - i);
                o[0] = c.text[0];
                o[1] = c.text[1];
                o += c.len;
                i += c.in;
            }
            continue;
        }
        const __m256i m40 = bytesOf(static_cast<uint32_t>(to40));
        const __m256i w = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(trip, m40), v),
                                          _mm256_or_si256(_mm256_and_si256(trip, x81), _mm256_and_si256(m40, x40)));
        const auto keep = static_cast<uint32_t>(~drop);
        o += gather16(_mm256_castsi256_si128(w), keep & 0xFFFFu, o);
        o += gather16(_mm256_extracti128_si256(w, 1), keep >> 16, o);
        to40In = to40 >> 32;
        dropIn = drop >> 32;
        i += 32;
    }
    settleCarry();
    if (i < n) o += toCp932Scalar(TextForm::Utf8, in + i, n - i, o);
    return static_cast<size_t>(o - out);
}

bool haveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

#endif

}  // namespace

TextForm detectTextForm(const uint8_t* head, size_t n, size_t& bomSize) {
    bomSize = 0;
    if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        bomSize = 3;
        return TextForm::Utf8;
    }
    if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        bomSize = 2;
        return TextForm::Utf16Le;
    }
    if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        bomSize = 2;
        return TextForm::Utf16Be;
    }
    size_t i = 0;
    while (i < n && (head[i] == 0x20 || head[i] == 0x09)) ++i;
    if (i + 3 <= n && head[i] == 0xE3 && head[i + 1] == 0x80 && head[i + 2] == 0x80) return TextForm::Utf8;
    return TextForm::Cp932;
}

size_t finalLineBreak(TextForm form, const uint8_t* tail, size_t n) {
    auto at = [&](size_t fromEnd) { return tail[n - fromEnd]; };
    if (form == TextForm::Cp932 || form == TextForm::Utf8) {
        if (n >= 2 && at(2) == '\r' && at(1) == '\n') return 2;
        if (n >= 1 && (at(1) == '\n' || at(1) == '\r')) return 1;
        return 0;
    }
    if (n % 2 != 0) return 0;  // a cut unit: no line break to find
    auto unit = [&](size_t fromEnd) { return unitAt(form, tail + n - fromEnd); };
    if (n >= 4 && unit(4) == '\r' && unit(2) == '\n') return 4;
    if (n >= 2 && (unit(2) == '\n' || unit(2) == '\r')) return 2;
    return 0;
}

size_t textBoundary(TextForm form, const uint8_t* in, size_t n) {
    switch (form) {
    case TextForm::Cp932: return n;  // a lead cut off is carried in the state
    case TextForm::Utf8: {
        size_t j = n, k = 0;
        while (k < 3 && j > 0 && (in[j - 1] & 0xC0) == 0x80) --j, ++k;
        if (j > 0 && utf8Length(in[j - 1]) > n - (j - 1)) return j - 1;
        return n;
    }
    default: {
        size_t m = n & ~size_t{1};
        if (m >= 2 && isHighSurrogate(unitAt(form, in + m - 2))) m -= 2;
        return m;
    }
    }
}

size_t separatorCut(TextForm form, const uint8_t* b, size_t n, bool chained) {
    const size_t lowest = n > kCutSearch ? n - kCutSearch : 0;
    switch (form) {
    case TextForm::Cp932:
        // After an IDSP that follows a byte which is no lead byte: such a byte
        // always ends a character. An IDSP at the very start counts only when
        // the block starts on a character.
        for (size_t end = n; end >= lowest + 2 && end >= 2; --end) {
            if (b[end - 2] != kIdspLead || b[end - 1] != kIdspTrail) continue;
            if (end >= 3 ? !cp932::isLeadByte(b[end - 3]) : !chained) return end;
        }
        return 0;
    case TextForm::Utf8:
        // E3 is never a continuation byte, so E3 80 80 is always a whole IDSP.
        for (size_t end = n; end >= lowest + 3 && end >= 3; --end)
            if (b[end - 3] == 0xE3 && b[end - 2] == 0x80 && b[end - 1] == 0x80) return end;
        return 0;
    default:
        for (size_t end = n & ~size_t{1}; end >= lowest + 2 && end >= 2; end -= 2)
            if (unitAt(form, b + end - 2) == 0x3000) return end;
        return 0;
    }
}

size_t toCp932Text(TextForm form, const uint8_t* in, size_t n, uint8_t* out) {
#ifdef HOWA_X86
    static const bool fast = haveAvx2();
    if (form == TextForm::Utf8 && fast) return utf8ToCp932Avx2(in, n, out);
#endif
    return toCp932Scalar(form, in, n, out);
}

size_t toCp932TextScalar(TextForm form, const uint8_t* in, size_t n, uint8_t* out) {
    return toCp932Scalar(form, in, n, out);
}

size_t inputForText(TextForm form, const uint8_t* in, size_t n, uint64_t textBytes, uint64_t& made) {
    made = 0;
    size_t i = 0;
    while (i < n && made < textBytes) {
        Char c = charAt(form, in + i, n - i);
        made += c.len;
        i += c.in;
    }
    return i;
}

}  // namespace howa
