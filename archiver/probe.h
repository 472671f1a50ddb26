// Which archivers the program can use: one state text per archiver, written
// once at start-up and read by everything that needs to know.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archiver.h"

namespace howa {

struct DllStateTexts {
    std::string gstrVerUnlha;
    std::string gstrVerCab;
    std::string gstrVerTar;
    std::string gstrVerUnzip;
    std::string gstrVerUngca;
    std::string gstrVerUnrar;
};

// "UNLHA32.DLL ....なし" and its kin.
std::string absentText(const std::string& dllName);
inline const std::string kUnrarNeedsDll = "UNRAR32.DLL ..Unrar.dllが必要";

// Version text of a version answer: answer / 100 with two decimals, cut to 4
// characters (120 gives 1.20, 1234 gives 12.3).
std::string versionText(int16_t answer);

// Asks every archiver of the set for its version, in the order UNLHA32,
// CAB32, TAR32, UNZIP32, UnGCA32, UNRAR32. Never fails: an archiver that is
// missing or cannot answer is absent.
DllStateTexts GetDllVer(const ArchiverSet& archivers);
// The same for the program's own archivers.
DllStateTexts GetDllVer();

// The six state texts in the version window's order: UNLHA32, CAB32, TAR32,
// UNZIP32, UNRAR32, UnGCA32.
std::vector<std::string> stateTextsInWindowOrder(const DllStateTexts& states);

// For every archiver of the set, in the version window's order, that is a
// library file the probe found but could not use: one line saying which file
// and why (another architecture, not loadable, no version entry). Empty for
// the built-in archivers, and before the probe has run.
std::vector<std::string> archiverLoadProblems(const ArchiverSet& archivers);
// The same line for each of the six in the version window's order, "" for
// one without a problem (usable, missing, built in).
std::vector<std::string> archiverLoadProblemsByRow(const ArchiverSet& archivers);

// The program's archivers and the probe's result, for the whole process.
const ArchiverSet& programArchivers();
const DllStateTexts& dllStates();

}  // namespace howa
