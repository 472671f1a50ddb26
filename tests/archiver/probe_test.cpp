// The probe's state texts from the archivers' version answers.
#include <gtest/gtest.h>

#include "archiver/probe.h"
#include "fake_archiver.h"

namespace howa::test {
namespace {

TEST(Probe, VersionTextsFromAnswers) {
    const std::pair<int16_t, const char*> rows[] = {{120, "1.20"}, {5, "0.05"}, {0, "0.00"}, {1050, "10.5"}, {1234, "12.3"}};
    for (const auto& [answer, text] : rows) {
        FakeSet f;
        f.cab->version = answer;
        EXPECT_EQ(GetDllVer(f.set()).gstrVerCab, std::string("CAB32.DLL ....Version. ") + text) << answer;
    }
}

TEST(Probe, AbsentMissingAndUnloadableArchivers) {
    FakeSet f;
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
    f.unlha->version = 0;
    DllStateTexts s = GetDllVer(f.set());
    EXPECT_EQ(s.gstrVerUnrar, "UNRAR32.DLL ..Unrar.dllが必要");
    EXPECT_EQ(s.gstrVerUnlha, "UNLHA32.DLL ....Version. 0.00");  // only UNRAR32 reads 0 so
    f.unrar->version = 390;
    EXPECT_EQ(GetDllVer(f.set()).gstrVerUnrar, "UNRAR32.DLL ....Version. 3.90");
}

TEST(Probe, BuiltInArchiversAreAllPresentButGca) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build has the DLLs instead (tests/windows)";
#endif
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
