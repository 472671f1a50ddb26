/*
 * Checks the settings file at two levels: whole StoredSettings records written and read back, and
 * single keys through an INIFile. Several expectations are on the bytes of the file, which fixes
 * the key order, the CRLF line ends and the code page 932 text. An INIFile works on its current
 * FileName and Section, so both are set before a key is read or written. Each test has a scratch
 * folder of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

// The value of cmbKindCmp is given as bytes because the file is in code page 932, not UTF-8. Box
// states are written as 0 or 1, Booleans as True or False.
const char* kFirstRunFile =
    "[fMainForm]\r\nchkOverWrite=0\r\nchkPDisp=0\r\nchkPrgShow=0\r\ntxtFileDisp=C:\\\r\ncmdOnTop=65280\r\n"
    "[fOptionForm]\r\nfOptionFormShow=False\r\nchkSelectCmp=0\r\noptNormalDec=False\r\noptCmpDec=True\r\n"
    "cmbKindCmp=\x8c\x60\x8e\xae\x82\xcc\x91\x49\x91\xf0\r\nchkSelectDisp=0\r\ntxtPackFileDisp=C:\\\r\n";

TEST(SettingsFile, FirstExitWritesAllTwelveKeysInOrder) {
    test::TempDir dir;
    // Only the two folders are set, so the other ten values in the file are those a new
    // StoredSettings starts with.
    StoredSettings s;
    s.txtFileDisp = "C:\\";
    s.options.pstrTxtPackFileDisp = "C:\\";
    ASSERT_TRUE(writeSettingsFile(dir.file("Setting.ini"), s));
    EXPECT_EQ(test::readFile(dir.file("Setting.ini")), kFirstRunFile);
}

TEST(SettingsFile, RoundTripsEveryKey) {
    test::TempDir dir;
    // Every value differs from its counterpart in the first-run file, so settings written from the
    // defaults instead of this record would be noticed. The Japanese paths also have to survive
    // the way into code page 932 and back.
    StoredSettings s;
    s.chkOverWrite = 1;
    s.chkPDisp = 1;
    s.chkPrgShow = 1;
    s.txtFileDisp = "/home/ユーザー/出力";
    s.cmdOnTop = kButtonFaceColour;
    s.gblnOptionFormShow = true;
    s.options.pintChkSelectCmp = 1;
    s.options.pblnOptNormalDec = true;
    s.options.pblnOptCmpDec = false;
    s.options.pstrCmbKindCmp = "CAB32.DLL ....Version. 1.20";
    s.options.pintChkSelectDisp = 1;
    s.options.pstrTxtPackFileDisp = "/srv/解凍";
    std::string path = dir.file("Setting.ini");
    ASSERT_TRUE(writeSettingsFile(path, s));
    StoredSettings r = readSettingsFile(path);
    EXPECT_EQ(r.chkOverWrite, 1);
    EXPECT_EQ(r.chkPDisp, 1);
    EXPECT_EQ(r.chkPrgShow, 1);
    EXPECT_EQ(r.txtFileDisp, s.txtFileDisp);
    EXPECT_EQ(r.cmdOnTop, kButtonFaceColour);
    EXPECT_TRUE(r.gblnOptionFormShow);
    EXPECT_EQ(r.options.pintChkSelectCmp, 1);
    EXPECT_TRUE(r.options.pblnOptNormalDec);
    EXPECT_FALSE(r.options.pblnOptCmpDec);
    EXPECT_EQ(r.options.pstrCmbKindCmp, s.options.pstrCmbKindCmp);
    EXPECT_EQ(r.options.pintChkSelectDisp, 1);
    EXPECT_EQ(r.options.pstrTxtPackFileDisp, s.options.pstrTxtPackFileDisp);
}

TEST(SettingsFile, ReadsWhatWindowsWrites) {
    test::TempDir dir;
    // Letter case as the user or another program left it, spaces around '=',
    // comments, unknown keys, a CP932 value, LF-only lines mixed in.
    std::string path = dir.write("Setting.ini",
                                 "; written by hand\r\n[FMAINFORM]\r\nChkPDisp = 1\r\nunknown=keep me\r\n"
                                 "TXTFILEDISP=\"D:\\\x83\x7a\x83\x8f\x83\x8a\x83\x93\"\r\n\r\n"
                                 "[fOptionForm]\nfOptionFormShow=true\nchkSelectCmp=7\noptCmpDec=maybe\n"
                                 "cmdOnTop=5\n");
    StoredSettings r = readSettingsFile(path);
    EXPECT_EQ(r.chkPDisp, 1);
    EXPECT_EQ(r.txtFileDisp, "D:\\ホワリン");
    // The file does have cmdOnTop=5, but under [fOptionForm], and a key counts only in its own
    // section. The default for a missing key is 0 here, not the 65280 that a new StoredSettings
    // writes.
    EXPECT_EQ(r.cmdOnTop, 0);  // missing in its section: the key's default
    EXPECT_TRUE(r.gblnOptionFormShow);
    EXPECT_EQ(r.options.pintChkSelectCmp, 0);  // not a box state: default
    EXPECT_FALSE(r.options.pblnOptCmpDec);     // not a Boolean: default

    // Writing over an existing file changes the known keys in place. Lines it does not know have
    // to come through unchanged, and a section is matched whatever its letter case.
    StoredSettings s;
    ASSERT_TRUE(writeSettingsFile(path, s));
    std::string text = test::readFile(path);
    EXPECT_NE(text.find("; written by hand\r\n"), std::string::npos);
    EXPECT_NE(text.find("unknown=keep me\r\n"), std::string::npos);
    EXPECT_NE(text.find("[FMAINFORM]\r\n"), std::string::npos);  // the section is reused, not added
    EXPECT_EQ(text.find("[fMainForm]"), std::string::npos);
}

TEST(IniFile, GetterQuirks) {
    test::TempDir dir;
    INIFile ini;
    ini.FileName = dir.write("t.ini", "[s]\r\nzero=0\r\nword=abc\r\nlead=12abc\r\nneg=-2147483633\r\n"
                                      "green=65280\r\nempty=\r\nlower=true\r\n");
    // The file has [s]: section names match without regard to case.
    ini.Section = "S";
    EXPECT_EQ(ini.GetInteger("zero", 9), 9);  // a stored 0 reads as the default
    EXPECT_EQ(ini.GetInteger("word", 9), 9);
    // The leading digits are taken and the rest is ignored, so "12abc" gives 12, while "abc" has
    // none and gives the default.
    EXPECT_EQ(ini.GetInteger("lead", 9), 12);
    EXPECT_EQ(ini.GetInteger("neg", 0), -2147483633);
    EXPECT_EQ(ini.GetInteger("green", 0), 65280);
    EXPECT_EQ(ini.GetInteger("missing", 4), 4);
    // A key that is present but empty reads like a missing one: the caller's default comes back.
    EXPECT_EQ(ini.GetString("empty", "dflt"), "dflt");
    EXPECT_EQ(ini.GetString("empty", ""), "");
    EXPECT_FALSE(ini.GetBoolean("empty", false));
    EXPECT_TRUE(ini.GetBoolean("lower", false));
}

TEST(IniFile, LongValuesAreCutAndUnencodableOnesNotWritten) {
    test::TempDir dir;
    INIFile ini;
    ini.FileName = dir.file("t.ini");
    ini.Section = "s";
    // 40000 bytes is more than kMaxValueBytes. The write still reports success, and what reads
    // back is the first kMaxValueBytes bytes.
    std::string longValue(40000, 'x');
    ASSERT_TRUE(ini.SetString("long", longValue));
    EXPECT_EQ(ini.GetString("long", ""), std::string(INIFile::kMaxValueBytes, 'x'));

    ASSERT_TRUE(ini.SetString("path", "/old"));
    // A value that cannot be stored is refused whole, so the earlier "/old" stays.
    EXPECT_FALSE(ini.SetString("path", "/new/\xF0\x9F\x98\x80"));  // no code page 932 form
    // Written as it is, the line break would end the value and make "evil=1" a key of its own.
    EXPECT_FALSE(ini.SetString("path", "/new\r\nevil=1"));
    EXPECT_EQ(ini.GetString("path", ""), "/old");
    EXPECT_EQ(ini.GetString("evil", "none"), "none");

    ini.CreateINIFile(ini.FileName);  // an existing file is left alone
    EXPECT_EQ(ini.GetString("path", ""), "/old");
}

}  // namespace
}  // namespace howa
