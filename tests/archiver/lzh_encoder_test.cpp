// The LZH coder's parts that readers are strict about: code lengths within 16
// bits forming an exactly complete code, and every window size read back.
#include <gtest/gtest.h>

#include <random>

#include "archiver/builtin/lzh_encoder.h"
#include "archiver/builtin/lzh_writer.h"
#include "support/temp_dir.h"
#include "tool_run.h"

namespace howa::test {
namespace {

using builtin::huffmanLengths;

// huffmanLengths answers -1 when it has built a code. A table with fewer than two used symbols
// gets another answer, checked at the end.
TEST(LzhCoder, CodeLengthsStayWithinTheLimitAndFillTheCodeSpace) {
    std::vector<std::vector<uint32_t>> tables;
    // Fibonacci frequencies make each merge join the tree so far with one more symbol, so 40 of
    // them would give codes up to 39 bits long without the limit.
    std::vector<uint32_t> fib(40);  // a deep tree: needs the length limit
    fib[0] = fib[1] = 1;
    for (size_t i = 2; i < fib.size(); ++i) fib[i] = fib[i - 1] + fib[i - 2];
    tables.push_back(fib);
    // 510 is no power of two, so equal frequencies still need two lengths: 2 codes of 8 bits and
    // 508 of 9 fill the space exactly.
    tables.push_back(std::vector<uint32_t>(510, 1));
    std::vector<uint32_t> skew(510, 0);
    for (size_t i = 0; i < skew.size(); i += 3) skew[i] = static_cast<uint32_t>(1 + (i * i) % 9973);
    skew[509] = 1000000;
    tables.push_back(skew);
    tables.push_back({0, 5, 0, 0, 7});
    for (const auto& freq : tables) {
        std::vector<uint8_t> len;
        ASSERT_EQ(huffmanLengths(freq, 16, len), -1);
        // Code space in units of 1/65536: a code of n bits takes 2^(16-n) of them. Two codes of 1
        // bit give 32768 + 32768 = 65536. A smaller sum leaves bit patterns without a symbol, a
        // larger one makes codes overlap.
        uint64_t kraft = 0;
        for (size_t i = 0; i < freq.size(); ++i) {
            EXPECT_EQ(len[i] == 0, freq[i] == 0) << i;
            EXPECT_LE(len[i], 16);
            if (len[i]) kraft += uint64_t{1} << (16 - len[i]);
        }
        EXPECT_EQ(kraft, uint64_t{1} << 16);
    }
    std::vector<uint8_t> len;
    // The answer is the index of the only used symbol. With none used it is 0, the same as for a
    // lone symbol 0.
    EXPECT_EQ(huffmanLengths({0, 0, 9, 0}, 16, len), 2);  // one symbol: no code at all
    EXPECT_EQ(huffmanLengths({0, 0, 0}, 16, len), 0);
}

TEST(LzhCoder, EveryWindowSizeIsReadBack) {
    std::mt19937 gen(21);
    std::string data;
    while (data.size() < 400000) {
        // Repeats at every distance up to beyond the largest window.
        size_t back = gen() % 70000, n = 3 + gen() % 300;
        // The check on back keeps the start of the copy inside data. Near the end substr gives
        // fewer than n bytes, so back = 0 repeats just the last one.
        if (back < data.size() && gen() % 3) data += data.substr(data.size() - back - 1, n);
        else data += static_cast<char>('a' + gen() % 26);
    }
    for (int dicbit : {13, 15, 16}) {
        SCOPED_TRACE(dicbit);
        TempDir dir;
        std::string source = dir.write("src.dat", data);
        std::string archive = dir.file("w.lzh");
        ASSERT_EQ(builtin::writeLzhArchive(archive, {{source, "out.dat"}}, dicbit), 0);
        std::string method = readFile(archive).substr(2, 5);
        EXPECT_EQ(method, dicbit == 13 ? "-lh5-" : dicbit == 15 ? "-lh6-" : "-lh7-");
        for (const std::string& reader : {std::string("lhasa x "), sevenZip() + " x -y "}) {
            SCOPED_TRACE(reader);
            // The first two characters of the command name the folder, so neither reader can pass
            // on what the other extracted.
            std::string out = dir.file(reader.substr(0, 2));
            std::filesystem::create_directory(out);
            ASSERT_TRUE(runIn(out, reader + "'" + archive + "'"));
            EXPECT_EQ(readFile(out + "/out.dat"), data);
        }
    }
}

}  // namespace
}  // namespace howa::test
