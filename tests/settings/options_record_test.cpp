/*
 * Checks how the raw fields of an OptionsRecord become the codes and the folder the program works
 * with. The results follow the fields as they stand at the call, so a test can change one field
 * and ask the same record again.
 */
#include <gtest/gtest.h>

#include "settings/options_record.h"

namespace howa {
namespace {

TEST(OptionsRecord, CompressionKindCode) {
    // With 1 in the first column the text decides: a known name counts only in capitals and with a
    // version behind it, and anything else gives 8. "TAR32.DLL ....なし" therefore gives 8 here but
    // 7 in the automatic row.
    const struct {
        int16_t selectByHand;
        const char* listText;
        int32_t code;
    } rows[] = {
        {0, "TAR32.DLL ....なし", 7},  // automatic, whatever the list says
        {1, "CAB32.DLL ....Version. 1.20", 0},
        {1, "UNLHA32.DLL ....Version. 2.67", 1},
        {1, "TAR32.DLL ....Version. 2.39", 2},
        {1, "TAR32.DLL ....なし", 8},
        {1, "UNLHA32.DLL ....なし", 8},
        {1, "形式の選択", 8},
        {1, "", 8},
        {1, "cab32.dll ....Version. 1.20", 8},
        {1, "tar32.dll ....Version. 2.39", 8},
    };
    for (const auto& r : rows) {
        OptionsRecord o;
        o.pintChkSelectCmp = r.selectByHand;
        o.pstrCmbKindCmp = r.listText;
        EXPECT_EQ(o.pTypeOfCmp(), r.code) << r.listText;
    }
}

TEST(OptionsRecord, ConversionModeAndExtractionFolder) {
    OptionsRecord o;
    EXPECT_EQ(o.pTypeOfDec(), 1);  // first run: compressed
    EXPECT_EQ(o.pTypeOfCmp(), 7);
    EXPECT_EQ(o.pstrCmbKindCmp, "形式の選択");
    o.pblnOptNormalDec = true;
    EXPECT_EQ(o.pTypeOfDec(), 1);  // both set: compressed wins
    o.pblnOptCmpDec = false;
    o.pblnOptNormalDec = false;
    EXPECT_EQ(o.pTypeOfDec(), 0);  // neither set

    o.pstrTxtPackFileDisp = "/srv/out";
    // The folder is stored but not used until pintChkSelectDisp is 1.
    EXPECT_EQ(o.pPackDisp(), "");
    o.pintChkSelectDisp = 1;
    EXPECT_EQ(o.pPackDisp(), "/srv/out");
    o.pstrTxtPackFileDisp = "";
    EXPECT_EQ(o.pPackDisp(), "");
    EXPECT_FALSE(firstRunFolder().empty());
}

}  // namespace
}  // namespace howa
