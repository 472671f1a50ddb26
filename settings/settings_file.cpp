/*
 * Copies settings field by field between a StoredSettings value and two sections of an INI file.
 * Reading goes through INIFile key by key and replaces box states and colours outside the known
 * ones; writing changes the text in memory and stores it once at the end. Section has to name the
 * right section before its keys are used, which is why both functions work in two halves.
 */
#include "settings_file.h"

#include "ini_file.h"

namespace howa {
namespace {

int32_t boxState(INIFile& ini, const char* key) {
    int32_t v = ini.GetInteger(key, 0);
    return v >= 0 && v <= 2 ? v : 0;
}

}  // namespace

StoredSettings readSettingsFile(const std::string& path) {
    StoredSettings s;
    INIFile ini;
    ini.FileName = path;
    ini.Section = "fMainForm";
    s.chkOverWrite = boxState(ini, "chkOverWrite");
    s.chkPDisp = boxState(ini, "chkPDisp");
    s.chkPrgShow = boxState(ini, "chkPrgShow");
    s.txtFileDisp = ini.GetString("txtFileDisp", "");
    s.cmdOnTop = ini.GetInteger("cmdOnTop", 0);
    if (s.cmdOnTop != kOnTopColour && s.cmdOnTop != kButtonFaceColour) s.cmdOnTop = 0;  // the key's default

    ini.Section = "fOptionForm";
    s.gblnOptionFormShow = ini.GetBoolean("fOptionFormShow", false);
    // boxState returns only 0, 1 or 2, so the narrowing loses nothing.
    s.options.pintChkSelectCmp = static_cast<int16_t>(boxState(ini, "chkSelectCmp"));
    s.options.pblnOptNormalDec = ini.GetBoolean("optNormalDec", false);
    // A missing key reads as false here, although a fresh OptionsRecord starts with true.
    s.options.pblnOptCmpDec = ini.GetBoolean("optCmpDec", false);
    s.options.pstrCmbKindCmp = ini.GetString("cmbKindCmp", "");
    s.options.pintChkSelectDisp = static_cast<int16_t>(boxState(ini, "chkSelectDisp"));
    s.options.pstrTxtPackFileDisp = ini.GetString("txtPackFileDisp", "");
    return s;
}

bool writeSettingsFile(const std::string& path, const StoredSettings& s) {
    // All twelve keys go to the disk in one write of the whole file.
    INIFile ini;
    ini.FileName = path;
    // Loads the file at once, so FileName has to be set first; keys not written below are kept
    // that way.
    ini.holdWrites();
    ini.Section = "fMainForm";
    bool ok = ini.SetInteger("chkOverWrite", s.chkOverWrite);
    // The &= does not short-circuit: after one key fails, the others are still set.
    ok &= ini.SetInteger("chkPDisp", s.chkPDisp);
    ok &= ini.SetInteger("chkPrgShow", s.chkPrgShow);
    ok &= ini.SetString("txtFileDisp", s.txtFileDisp);
    ok &= ini.SetInteger("cmdOnTop", s.cmdOnTop);
    ini.Section = "fOptionForm";
    ok &= ini.SetBoolean("fOptionFormShow", s.gblnOptionFormShow);
    ok &= ini.SetInteger("chkSelectCmp", s.options.pintChkSelectCmp);
    ok &= ini.SetBoolean("optNormalDec", s.options.pblnOptNormalDec);
    ok &= ini.SetBoolean("optCmpDec", s.options.pblnOptCmpDec);
    ok &= ini.SetString("cmbKindCmp", s.options.pstrCmbKindCmp);
    ok &= ini.SetInteger("chkSelectDisp", s.options.pintChkSelectDisp);
    ok &= ini.SetString("txtPackFileDisp", s.options.pstrTxtPackFileDisp);
    // saveHeld comes first so that the file is written even when a key was refused.
    return ini.saveHeld() && ok;
}

}  // namespace howa
