// The probe's state texts from the archivers' version answers.
#include <gtest/gtest.h>

#include "archiver/about_rows.h"
#include "archiver/probe.h"
#include "fake_archiver.h"

namespace howa::test {
namespace {

TEST(Probe, VersionTextsFromAnswers) {
    // The answer counts hundredths and the text keeps four characters: 120 gives "1.20" and 5 is
    // padded to "0.05", while from 1000 up the last digit is cut, so 1234 gives "12.3".
    const std::pair<int16_t, const char*> rows[] = {{120, "1.20"}, {5, "0.05"}, {0, "0.00"}, {1050, "10.5"}, {1234, "12.3"}};
    for (const auto& [answer, text] : rows) {
        // A fresh set for each row, so no answer carries over from the row before.
        FakeSet f;
        f.cab->version = answer;
        EXPECT_EQ(GetDllVer(f.set()).gstrVerCab, std::string("CAB32.DLL ....Version. ") + text) << answer;
    }
}

TEST(Probe, AbsentMissingAndUnloadableArchivers) {
    FakeSet f;
    // Two ways to be absent end in the same text: an archiver whose version call throws, and a
    // null pointer in the set. Neither may disturb its neighbours, which still report 1.00.
    f.unzip->versionThrows = true;
    ArchiverSet set = f.set();
    set.ungca = nullptr;
    DllStateTexts s = GetDllVer(set);
    EXPECT_EQ(s.gstrVerUnzip, "UNZIP32.DLL ....なし");
    EXPECT_EQ(s.gstrVerUngca, "UnGCA32.DLL ....なし");
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerTar, "TAR32.DLL ....Version. 1.00");
}

TEST(Probe, UnrarAnsweringZeroNeedsItsSecondLibrary) {
    FakeSet f;
    f.unrar->version = 0;
    // UNLHA32 gets the same zero as a control: there it is an ordinary version, "0.00".
    f.unlha->version = 0;
    DllStateTexts s = GetDllVer(f.set());
    EXPECT_EQ(s.gstrVerUnrar, "UNRAR32.DLL ..Unrar.dllが必要");
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....Version. 0.00");  // only UNRAR32 reads 0 so
    // Any other answer takes UNRAR32 back to the common form: 390 reads as 3.90.
    f.unrar->version = 390;
    EXPECT_EQ(GetDllVer(f.set()).gstrVerUnrar, "UNRAR32.DLL ....Version. 3.90");
}

DllStateTexts allAbsent() {
    DllStateTexts s;
    // Each pair holds a pointer into s, so writing through the copied pair still fills the struct
    // that is returned.
    for (auto [text, name] : {std::pair{&s.gstrVerUnlha, "UNLHA32.DLL"}, {&s.gstrVerCab, "CAB32.DLL"},
                              {&s.gstrVerTar, "TAR32.DLL"}, {&s.gstrVerUnzip, "UNZIP32.DLL"},
                              {&s.gstrVerUngca, "UnGCA32.DLL"}, {&s.gstrVerUnrar, "UNRAR32.DLL"}})
        *text = absentText(name);
    return s;
}

// What the version window lists: UNRAR32 fifth and UnGCA32 sixth, "なし" for
// an absent archiver, "使用不可" for UNRAR32 without its second library, else
// the version; howa-cli archivers lists the texts themselves in that order.
TEST(AboutRows, RowsForAbsentPresentAndUnusableArchivers) {
    const DllStateTexts none = allAbsent();
    DllStateTexts mixed = allAbsent();
    // The states are put together by hand, not probed, so this test depends on the wording of the
    // texts alone.
    mixed.gstrVerCab = "CAB32.DLL ....Version. " + versionText(120);
    mixed.gstrVerUnzip = "UNZIP32.DLL ....Version. " + versionText(0);  // answers 0: present
    mixed.gstrVerUnrar = kUnrarNeedsDll;
    mixed.gstrVerUngca = "UnGCA32.DLL ....Version. " + versionText(1050);
    // With UNRAR32 alone present, swapping the last two rows would show at once.
    DllStateTexts rar = allAbsent();
    rar.gstrVerUnrar = "UNRAR32.DLL ....Version. " + versionText(99);
    const struct {
        const char* name;
        DllStateTexts states;
        // Dashes fill each name to 18 columns after the leading space: 11 letters take 7 dashes, 9
        // take 9.
        std::vector<std::string> rows;
    } rows[] = {
        {"none installed", none,
         {" UNLHA32.DLL-------なし", " CAB32.DLL---------なし", " TAR32.DLL---------なし", " UNZIP32.DLL-------なし",
          " UNRAR32.DLL-------なし", " UnGCA32.DLL-------なし"}},
        {"present, 0, unusable, 1050", mixed,
         {" UNLHA32.DLL-------なし", " CAB32.DLL---------v1.20", " TAR32.DLL---------なし",
          " UNZIP32.DLL-------v0.00", " UNRAR32.DLL-------使用不可", " UnGCA32.DLL-------v10.5"}},
        {"UNRAR32 fifth, UnGCA32 sixth", rar,
         {" UNLHA32.DLL-------なし", " CAB32.DLL---------なし", " TAR32.DLL---------なし", " UNZIP32.DLL-------なし",
          " UNRAR32.DLL-------v0.99", " UnGCA32.DLL-------なし"}},
    };
    for (const auto& r : rows) EXPECT_EQ(aboutRows(r.states), r.rows) << r.name;
    // The same order again, but with the state texts passed through unchanged.
    EXPECT_EQ(stateTextsInWindowOrder(mixed),
              (std::vector<std::string>{mixed.gstrVerUnlha, mixed.gstrVerCab, mixed.gstrVerTar, mixed.gstrVerUnzip,
                                        mixed.gstrVerUnrar, mixed.gstrVerUngca}));
}

TEST(Probe, BuiltInArchiversAreAllPresentButGca) {
#ifdef _WIN32
    // The skip returns from the test, so the expectations below do not run on Windows.
    GTEST_SKIP() << "the Windows build has the DLLs instead (tests/windows)";
#endif
    // Called without a set, the probe asks the build's own archivers instead of fakes.
    DllStateTexts s = GetDllVer();
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerCab, "CAB32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerTar, "TAR32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerUnzip, "UNZIP32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerUnrar, "UNRAR32.DLL ....Version. 1.00");
    EXPECT_EQ(s.gstrVerUngca, "UnGCA32.DLL ....なし");
}

}  // namespace
}  // namespace howa::test
