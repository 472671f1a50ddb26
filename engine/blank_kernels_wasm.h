// The decoder's window kernel in WebAssembly SIMD (the page's build, with
// -msimd128): the same masks as the SSE2 kernel, 16 bytes at a time.
// Included by blank_decode.cpp inside its namespace, after decodeWindows.

struct ClassifyWasm {
    HOWA_INLINE static void bits(v128_t v, v128_t next, uint64_t& sp, uint64_t& lead, uint64_t& idsp) {
        // Lead bytes 0x81-0x9F and 0xE0-0xFC: unsigned distances from the range starts.
        const v128_t lo = wasm_u8x16_lt(wasm_i8x16_sub(v, wasm_i8x16_splat(static_cast<int8_t>(0x81))),
                                        wasm_i8x16_splat(0x1F));
        const v128_t hi = wasm_u8x16_lt(wasm_i8x16_sub(v, wasm_i8x16_splat(static_cast<int8_t>(0xE0))),
                                        wasm_i8x16_splat(0x1D));
        const v128_t id = wasm_v128_and(wasm_i8x16_eq(v, wasm_i8x16_splat(static_cast<int8_t>(0x81))),
                                        wasm_i8x16_eq(next, wasm_i8x16_splat(0x40)));
        sp = static_cast<uint64_t>(wasm_i8x16_bitmask(wasm_i8x16_eq(v, wasm_i8x16_splat(0x20))));
        lead = static_cast<uint64_t>(wasm_i8x16_bitmask(wasm_v128_or(lo, hi)));
        idsp = static_cast<uint64_t>(wasm_i8x16_bitmask(id));
    }
    HOWA_INLINE static Masks run(const uint8_t* p) {
        Masks m{0, 0, 0};
        for (unsigned k = 0; k < 4; ++k) {
            uint64_t sp, lead, idsp;
            bits(wasm_v128_load(p + 16 * k), wasm_v128_load(p + 16 * k + 1), sp, lead, idsp);
            m.sp |= sp << (16 * k);
            m.lead |= lead << (16 * k);
            m.idsp |= idsp << (16 * k);
        }
        return m;
    }
};

size_t decodeWasm(BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
    return decodeWindows<ClassifyWasm>(s, in, n, out);
}
