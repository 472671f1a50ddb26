#include "probe.h"

#ifdef _WIN32
#include "dll_archiver.h"
#endif

#include <cstdio>
#include <utility>

namespace howa {
namespace {

std::string stateText(Archiver* archiver, const std::string& dllName, bool unrar) {
    if (!archiver) return absentText(dllName);
    int16_t answer = 0;
    try {
        answer = archiver->Version();
    } catch (...) {
        return absentText(dllName);
    }
    std::string version = versionText(answer);
    if (unrar && version == "0.00") return kUnrarNeedsDll;
    return dllName + " ....Version. " + version;
}

}  // namespace

std::string absentText(const std::string& dllName) { return dllName + " ....なし"; }

std::string versionText(int16_t answer) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", answer / 100.0);
    return std::string(buf).substr(0, 4);
}

DllStateTexts GetDllVer(const ArchiverSet& a) {
    DllStateTexts s;
    s.gstrVerUnlha = stateText(a.unlha.get(), "UNLHA32.DLL", false);
    s.gstrVerCab = stateText(a.cab.get(), "CAB32.DLL", false);
    s.gstrVerTar = stateText(a.tar.get(), "TAR32.DLL", false);
    s.gstrVerUnzip = stateText(a.unzip.get(), "UNZIP32.DLL", false);
    s.gstrVerUngca = stateText(a.ungca.get(), "UnGCA32.DLL", false);
    s.gstrVerUnrar = stateText(a.unrar.get(), "UNRAR32.DLL", true);
    return s;
}

DllStateTexts GetDllVer() { return GetDllVer(programArchivers()); }

std::vector<std::string> stateTextsInWindowOrder(const DllStateTexts& s) {
    return {s.gstrVerUnlha, s.gstrVerCab, s.gstrVerTar, s.gstrVerUnzip, s.gstrVerUnrar, s.gstrVerUngca};
}

std::vector<std::string> archiverLoadProblemsByRow(const ArchiverSet& a) {
    std::vector<std::string> lines;
    for (Archiver* archiver : {a.unlha.get(), a.cab.get(), a.tar.get(), a.unzip.get(), a.unrar.get(), a.ungca.get()}) {
        std::string line;
#ifdef _WIN32
        auto* dll = dynamic_cast<DllArchiver*>(archiver);
        if (dll && dll->load() == DllArchiver::Load::Unusable) line = dll->loadProblem();
#else
        (void)archiver;
#endif
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> archiverLoadProblems(const ArchiverSet& a) {
    std::vector<std::string> lines;
    for (std::string& line : archiverLoadProblemsByRow(a))
        if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

const ArchiverSet& programArchivers() {
    // On Windows the archiver DLLs installed on the machine; elsewhere ours.
#ifdef _WIN32
    static const ArchiverSet set = dllArchivers();
#else
    static const ArchiverSet set = builtInArchivers();
#endif
    return set;
}

const DllStateTexts& dllStates() {
    static const DllStateTexts states = GetDllVer();
    return states;
}

}  // namespace howa
