// Throughput of the body kernels on random data (input MB/s, by input size).
// Run by hand: build/bin/codec_bench [--benchmark_filter=Decode]
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/blank_codec.h"

namespace {

std::vector<uint8_t> randomBytes(size_t n) {
    std::mt19937_64 rng(42);
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

std::vector<uint8_t> encoded(size_t n) {
    std::vector<uint8_t> data = randomBytes(n);
    std::vector<uint8_t> body(howa::blankEncodeBound(n));
    body.resize(howa::blankEncode(data.data(), n, reinterpret_cast<char*>(body.data())));
    return body;
}

void Encode(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> in = randomBytes(n);
    std::vector<char> out(howa::blankEncodeBound(n));
    for (auto _ : state) benchmark::DoNotOptimize(howa::blankEncode(in.data(), n, out.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Decoding the body of n random bytes (about 9.4 n body bytes); the rate is
// of body bytes read.
template <class Decode>
void runDecode(benchmark::State& state, Decode decode) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> body = encoded(n);
    std::vector<uint8_t> out(howa::blankDecodeBound(body.size()));
    for (auto _ : state) {
        howa::BlankDecodeState s;
        benchmark::DoNotOptimize(decode(s, body.data(), body.size(), out.data()));
        if (s.records != n) state.SkipWithError("wrong record count");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void Decode(benchmark::State& state) { runDecode(state, howa::blankDecode); }
void DecodeScalar(benchmark::State& state) { runDecode(state, howa::blankDecodeScalar); }

void DecodeKernel(benchmark::State& state, howa::BlankKernel kernel) {
    if (!howa::blankKernelAvailable(kernel)) {
        state.SkipWithError("not on this CPU");
        return;
    }
    runDecode(state, [kernel](howa::BlankDecodeState& s, const uint8_t* in, size_t n, uint8_t* out) {
        return howa::blankDecodeWith(kernel, s, in, n, out);
    });
}

#define SIZES ->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)

BENCHMARK(Encode) SIZES;
BENCHMARK(Decode) SIZES;
BENCHMARK(DecodeScalar) SIZES;
BENCHMARK_CAPTURE(DecodeKernel, Portable, howa::BlankKernel::Portable) SIZES;
BENCHMARK_CAPTURE(DecodeKernel, Sse2, howa::BlankKernel::Sse2) SIZES;
BENCHMARK_CAPTURE(DecodeKernel, Avx2, howa::BlankKernel::Avx2) SIZES;
BENCHMARK_CAPTURE(DecodeKernel, Avx512, howa::BlankKernel::Avx512) SIZES;

}  // namespace
