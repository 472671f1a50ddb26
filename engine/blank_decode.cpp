#include <array>
#include <bit>

#include "blank_codec.h"
#include "cp932.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define HOWA_X86 1
#include <immintrin.h>
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define HOWA_INLINE [[gnu::always_inline]] inline  // lets the kernels inline into their target's code
#else
#define HOWA_INLINE inline
#endif

namespace howa {

size_t blankDecodeScalar(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    uint32_t value = s.value, digits = s.digits;
    int lead = s.pendingLead;
    uint64_t records = s.records;
    uint8_t* o = out;
    size_t i = 0;

    // A record's digit: SP is 0, every other character 1 (a two-byte character
    // counts once). More than 30 digits, or a value over 255, is no byte.
    auto digit = [&](uint32_t bit) {
        value = value << 1 | bit;
        ++digits;
        return value <= 255 && digits <= 30;
    };
    auto closeRecord = [&] {
        *o++ = static_cast<uint8_t>(value);
        ++records;
        value = 0;
        digits = 0;
    };

    bool ok = true;
    for (; i < n && ok; ++i) {
        uint8_t b = in[i];
        if (lead >= 0) {
            int l = lead;
            lead = -1;
            if (cp932::isTrailByte(b)) {
                if (l == 0x81 && b == 0x40) closeRecord();
                else ok = digit(1);
                continue;
            }
            // A lead byte without a trail is a character of its own.
            if (!(ok = digit(1))) break;
        }
        if (b == 0x20) ok = digit(0);
        else if (cp932::isLeadByte(b)) lead = b;
        else ok = digit(1);
    }

    s.value = value;
    s.digits = digits;
    s.pendingLead = lead;
    s.records = records;
    if (!ok) s.damaged = true;
    return static_cast<size_t>(o - out);
}

namespace {

// What a 64-byte window holds, one bit per byte (bit k = byte k): SP, CP932
// lead bytes, and IDSPs (a 0x81 followed by 0x40; the window's 65th byte is
// looked at for the last one).
struct Masks {
    uint64_t sp, lead, idsp;
};

constexpr std::array<uint8_t, 256> makeReverse() {
    std::array<uint8_t, 256> r{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned x = 0;
        for (unsigned b = 0; b < 8; ++b) x |= ((v >> b) & 1u) << (7 - b);
        r[v] = static_cast<uint8_t>(x);
    }
    return r;
}
constexpr std::array<uint8_t, 256> kReverse = makeReverse();

constexpr size_t kWindow = 64;
constexpr size_t kLookahead = kWindow + 1;

// The fast path takes a window whose only lead bytes open IDSPs and whose
// records fit 8 digits; everything else (other two-byte characters, long or
// damaged records, a lead cut by the window end) goes through the scalar
// decoder, which shares the state, so the result is the scalar one.
template <class Classify>
HOWA_INLINE size_t decodeWindows(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    size_t i = 0;
    while (i + kLookahead <= n) {
        if (s.pendingLead >= 0) {
            o += blankDecodeScalar(s, in + i, 1, o);
            ++i;
            if (s.damaged) break;
            continue;
        }
        const Masks m = Classify::run(in + i);
        const uint64_t sep = m.idsp | (m.idsp << 1);
        const uint64_t digitsMask = ~sep;
        const unsigned firstSep = m.idsp ? static_cast<unsigned>(std::countr_zero(m.idsp)) : 64u;
        // Runs of 9 or more digits anywhere in the window.
        uint64_t run = digitsMask & (digitsMask >> 1);
        run &= run >> 2;
        run &= run >> 4;
        run &= digitsMask >> 8;
        if (m.lead != m.idsp || s.digits + firstSep > 8 || run) {
            o += blankDecodeScalar(s, in + i, kWindow, o);
            i += kWindow;
            if (s.damaged) break;
            continue;
        }

        const uint64_t ones = ~m.sp & digitsMask;
        uint64_t idsp = m.idsp;
        uint32_t carry = s.value;
        unsigned start = 0;
        while (idsp) {
            const auto end = static_cast<unsigned>(std::countr_zero(idsp));
            idsp &= idsp - 1;
            const unsigned len = end - start;
            *o++ = static_cast<uint8_t>((carry << len) | (kReverse[(ones >> start) & 0xFF] >> (8 - len)));
            carry = 0;
            start = end + 2;
        }
        s.records += static_cast<uint64_t>(std::popcount(m.idsp));
        if (start >= kWindow) {
            s.value = 0;
            s.digits = 0;
        } else {
            const unsigned len = static_cast<unsigned>(kWindow) - start;
            s.value = kReverse[(ones >> start) & 0xFF] >> (8 - len);
            s.digits = len;
        }
        i += start > kWindow ? kLookahead : kWindow;  // an IDSP on the last byte takes its trail along
    }
    if (!s.damaged && i < n) o += blankDecodeScalar(s, in + i, n - i, o);
    return static_cast<size_t>(o - out);
}

struct ClassifyPortable {
    HOWA_INLINE static Masks run(const uint8_t* p) {
        Masks m{0, 0, 0};
        for (unsigned k = 0; k < kWindow; ++k) {
            const uint64_t bit = uint64_t{1} << k;
            if (p[k] == 0x20) m.sp |= bit;
            if (cp932::isLeadByte(p[k])) m.lead |= bit;
            if (p[k] == 0x81 && p[k + 1] == 0x40) m.idsp |= bit;
        }
        return m;
    }
};

#ifdef HOWA_X86

struct ClassifySse2 {
    HOWA_INLINE static uint64_t bits(__m128i v, __m128i next) {
        const __m128i x = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
        // Lead bytes 0x81-0x9F and 0xE0-0xFC, as signed 0x01-0x1F and 0x60-0x7C.
        const __m128i lo = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_setzero_si128()), _mm_cmplt_epi8(x, _mm_set1_epi8(0x20)));
        const __m128i hi = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(0x5F)), _mm_cmplt_epi8(x, _mm_set1_epi8(0x7D)));
        const __m128i idsp = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x81))),
                                           _mm_cmpeq_epi8(next, _mm_set1_epi8(0x40)));
        const auto sp = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x20))));
        const auto lead = static_cast<uint64_t>(_mm_movemask_epi8(_mm_or_si128(lo, hi)));
        const auto id = static_cast<uint64_t>(_mm_movemask_epi8(idsp));
        return sp | lead << 16 | id << 32;
    }
    HOWA_INLINE static Masks run(const uint8_t* p) {
        Masks m{0, 0, 0};
        for (unsigned k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
            const uint64_t b = bits(v, next);
            m.sp |= (b & 0xFFFF) << (16 * k);
            m.lead |= ((b >> 16) & 0xFFFF) << (16 * k);
            m.idsp |= ((b >> 32) & 0xFFFF) << (16 * k);
        }
        return m;
    }
};

#define HOWA_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

struct ClassifyAvx2 {
    HOWA_AVX2 static void bits(__m256i v, __m256i next, uint32_t& sp, uint32_t& lead, uint32_t& idsp) {
        const __m256i x = _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0x80)));
        const __m256i lo = _mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_setzero_si256()),
                                            _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), x));
        const __m256i hi = _mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_set1_epi8(0x5F)),
                                            _mm256_cmpgt_epi8(_mm256_set1_epi8(0x7D), x));
        const __m256i id = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0x81))),
                                            _mm256_cmpeq_epi8(next, _mm256_set1_epi8(0x40)));
        sp = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x20))));
        lead = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(lo, hi)));
        idsp = static_cast<uint32_t>(_mm256_movemask_epi8(id));
    }
    HOWA_AVX2 static Masks run(const uint8_t* p) {
        uint32_t sp0, lead0, id0, sp1, lead1, id1;
        bits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), sp0, lead0, id0);
        bits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)),
             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33)), sp1, lead1, id1);
        return {sp0 | uint64_t{sp1} << 32, lead0 | uint64_t{lead1} << 32, id0 | uint64_t{id1} << 32};
    }
};

#define HOWA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

// With byte permutes and compression a window's records are worked out in
// registers: each byte lane gathers the value of its record up to itself in
// three doubling steps (records of the fast path have at most 8 digits), and
// the lanes before the IDSPs are packed into the output. The checks are
// those of decodeWindows (stricter on bytes over 0x7F), so any other window
// goes the scalar way too.
HOWA_AVX512 size_t decodeAvx512(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    static constexpr std::array<uint8_t, 64> kLanes = [] {
        std::array<uint8_t, 64> a{};
        for (unsigned k = 0; k < 64; ++k) a[k] = static_cast<uint8_t>(k);
        return a;
    }();
    const __m512i lanes = _mm512_loadu_si512(kLanes.data());
    const __m512i back1 = _mm512_sub_epi8(lanes, _mm512_set1_epi8(1));
    const __m512i back2 = _mm512_sub_epi8(lanes, _mm512_set1_epi8(2));
    const __m512i back4 = _mm512_sub_epi8(lanes, _mm512_set1_epi8(4));
    const __m512i one = _mm512_set1_epi8(1);
    uint8_t* o = out;
    size_t i = 0;
    // 1 when an IDSP on the last window's last byte took this window's first
    // byte as its trail: the windows stay 64 bytes apart, so no load waits
    // for the window before to be classified.
    size_t skip = 0;
    // The state lives in registers between the scalar calls (the output's
    // stores could otherwise alias it).
    uint32_t carry = s.value, carried = s.digits;
    uint64_t records = s.records;
    auto scalar = [&](size_t from, size_t len) {
        s.value = carry;
        s.digits = carried;
        s.records = records;
        o += blankDecodeScalar(s, in + from, len, o);
        carry = s.value;
        carried = s.digits;
        records = s.records;
    };
    while (i + kLookahead <= n) {
        if (s.pendingLead >= 0) {
            scalar(i, 1);
            ++i;
            if (s.damaged) break;
            continue;
        }
        // The windows the fast path takes follow each other with no call
        // between them, so the constants stay in registers.
        bool fallback = false;
        do {
            const __m512i v = _mm512_loadu_si512(in + i);
            const __m512i next = _mm512_loadu_si512(in + i + 1);
            const uint64_t sp = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(0x20));
            // Every byte over 0x7F but the IDSPs' leads sends the window the
            // scalar way (a converted file holds none).
            const uint64_t high = _mm512_movepi8_mask(v);
            const uint64_t idsp = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0x81))),
                                                              next, _mm512_set1_epi8(0x40));
            const uint64_t digitsMask = ~(idsp | (idsp << 1) | skip);
            const unsigned firstSep = idsp ? static_cast<unsigned>(std::countr_zero(idsp)) : 64u;
            uint64_t run = digitsMask & (digitsMask >> 1);
            run &= run >> 2;
            run &= run >> 4;
            run &= digitsMask >> 8;
            if (high != idsp || carried + firstSep > 8 + skip || run) {
                fallback = true;
                break;
            }

            // Lane k and lane k - d lie in one record when every lane between is a digit.
            const uint64_t with1 = digitsMask & (digitsMask << 1);
            const uint64_t with2 = with1 & (with1 << 1);
            const uint64_t with4 = with2 & (with2 << 2);
            const uint64_t ones = ~sp & digitsMask;
            __m512i value = _mm512_maskz_mov_epi8(ones, one);
            // The values stay below 16 before the last step, so 16-bit shifts move no bit across lanes.
            value = _mm512_add_epi8(value, _mm512_slli_epi16(_mm512_maskz_permutexvar_epi8(with1, back1, value), 1));
            value = _mm512_add_epi8(value, _mm512_slli_epi16(_mm512_maskz_permutexvar_epi8(with2, back2, value), 2));
            value = _mm512_add_epi8(value, _mm512_slli_epi16(_mm512_maskz_permutexvar_epi8(with4, back4, value), 4));
            // An IDSP closes the record ending in the lane before it (none: an empty record, or the carry).
            // The first one takes the digits the window before left (the state's value) on top.
            __m512i closed = _mm512_maskz_permutexvar_epi8(digitsMask << 1, back1, value);
            closed = _mm512_or_si512(closed, _mm512_maskz_set1_epi8(uint64_t{1} << firstSep,
                                                                    static_cast<char>(carry << firstSep)));
            const auto count = static_cast<unsigned>(std::popcount(idsp));
            _mm512_mask_storeu_epi8(o, (uint64_t{1} << count) - 1, _mm512_maskz_compress_epi8(idsp, closed));
            o += count;
            records += count;
            const unsigned start = 65u - static_cast<unsigned>(std::countl_zero(idsp));  // after the last IDSP
            skip = start > kWindow;
            if (start >= kWindow) {
                carry = 0;
                carried = 0;
            } else {
                carried = static_cast<unsigned>(kWindow) - start;
                carry = kReverse[(ones >> start) & 0xFF] >> (8 - carried);
            }
            i += kWindow;
        } while (i + kLookahead <= n);
        if (!fallback) break;
        i += skip;
        skip = 0;
        scalar(i, kWindow);
        i += kWindow;
        if (s.damaged) break;
    }
    i += skip;
    if (!s.damaged && i < n) scalar(i, n - i);
    s.value = carry;
    s.digits = carried;
    s.records = records;
    return static_cast<size_t>(o - out);
}

HOWA_AVX2 size_t decodeAvx2(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    return decodeWindows<ClassifyAvx2>(s, in, n, out);
}

size_t decodeSse2(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    return decodeWindows<ClassifySse2>(s, in, n, out);
}

#endif

#ifdef __wasm_simd128__
#include "blank_kernels_wasm.h"
#endif

size_t decodePortable(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    return decodeWindows<ClassifyPortable>(s, in, n, out);
}

using DecodeFn = size_t (*)(BlankDecodeState&, const uint8_t*, size_t, uint8_t*);

DecodeFn kernelFn(BlankKernel kernel) {
    switch (kernel) {
#ifdef HOWA_X86
        case BlankKernel::Avx512:
            __builtin_cpu_init();
            if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
                return decodeAvx512;
            return nullptr;
        case BlankKernel::Avx2:
            __builtin_cpu_init();
            if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                __builtin_cpu_supports("popcnt"))
                return decodeAvx2;
            return nullptr;
#if defined(__SSE2__)
        case BlankKernel::Sse2: return decodeSse2;
#endif
#endif
#ifdef __wasm_simd128__
        case BlankKernel::Wasm: return decodeWasm;
#endif
        case BlankKernel::Portable: return decodePortable;
        default: return nullptr;
    }
}

DecodeFn pickDecoder() {
    for (BlankKernel k : {BlankKernel::Avx512, BlankKernel::Avx2, BlankKernel::Sse2, BlankKernel::Wasm})
        if (DecodeFn fn = kernelFn(k)) return fn;
    return decodePortable;
}

}  // namespace

bool blankKernelAvailable(BlankKernel kernel) { return kernelFn(kernel) != nullptr; }

size_t blankDecodeWith(BlankKernel kernel, BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    DecodeFn fn = kernelFn(kernel);
    if (!fn || s.damaged) return blankDecodeScalar(s, in, n, out);
    return fn(s, in, n, out);
}

size_t blankDecode(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    static const DecodeFn fn = pickDecoder();
    if (s.damaged) return blankDecodeScalar(s, in, n, out);  // the fast paths start from a sound state
    return fn(s, in, n, out);
}

}  // namespace howa
