// Converted files made to hurt: every one gives a clear error and leaves no
// file behind.
#include <gtest/gtest.h>

#include "engine/conversion.h"
#include "engine/errors.h"
#include "support/fake_archivers.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

struct Normal : ConversionOptions {
    int32_t pTypeOfDec() const override { return 0; }
    int32_t pTypeOfCmp() const override { return 7; }
};

class Hostile : public ::testing::Test {
protected:
    test::TempDir dir, out, temp;
    test::ScriptedSurface ui;
    test::FakeArchivers archivers;
    Normal options;
    // Declared last because it is built from the members above.
    EngineContext ctx{ui, archivers, options, temp.folder()};

    // Turns the outcome into a number, 0 for success. The input is always h_E.txt, so a restored
    // file would be h plus the extension stored in the bytes.
    int32_t restoreError(const std::string& bytes, ConvertedKind kind = ckNormal) {
        std::string f = dir.write("h_E.txt", bytes);
        try {
            RestoreFile(ctx, f, out.path(), false, true, kind);
        } catch (const HowaError& e) {
            return e.number();
        }
        return 0;
    }
};

TEST_F(Hostile, BodyTruncatedAtEveryByte) {
    std::string input = dir.write("s.dat", "\x00\x7F\xFF\x10 ok");
    ConvertNormal(ctx, input, dir.path(), false, false);
    std::string whole = test::readFile(dir.file("s_E.txt"));
    ASSERT_GT(whole.size(), 20u);
    // Goes through every proper prefix, from nothing to one byte short. Since out is checked each
    // time, a leftover is reported at the cut that made it.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        int32_t err = restoreError(whole.substr(0, cut));
        // An empty file cannot even be read; every other cut is damage.
        EXPECT_TRUE(err == errDamagedFile || (cut == 0 && err != 0)) << "cut at " << cut << ": " << err;
        EXPECT_TRUE(out.names().empty()) << "cut at " << cut;
    }
    // The uncut file restores, which shows that the errors above came from the cuts. The name
    // joins h from h_E.txt with the stored dat.
    EXPECT_EQ(restoreError(whole), 0);
    EXPECT_EQ(out.names(), std::vector<std::string>{"h.dat"});
}

TEST_F(Hostile, MissingSeparatorsAndOverlongRuns) {
    // Each row breaks one rule. In the first the size says 3 but a single record follows; in the
    // fourth the record has nine digits of 1, which is 511 and more than a byte holds.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"records run together", "  \t \t \t\t\x81\x40\x81\x40\x81\x40\t\t\t \t\x81\x40"},
        {"separator missing before the body", "  \t \t \t\x81\x40\x81\x40\t\t\t\t\t\t\t\t\t\x81\x40"},
        {"size run of 31 characters", "  \t \t " + std::string(31, '\t') + "\x81\x40\x81\x40\x81\x40 \x81\x40"},
        {"record over 255", "  \t \t \t\x81\x40\x81\x40\x81\x40\t\t\t\t\t\t\t\t\t\x81\x40"},
        {"no closing separator at all", "  \t \t \t\x81\x40\x81\x40\x81\x40\t"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(restoreError(r.bytes), errDamagedFile) << r.name;
        EXPECT_TRUE(out.names().empty()) << r.name;
    }
}

}  // namespace
}  // namespace howa
