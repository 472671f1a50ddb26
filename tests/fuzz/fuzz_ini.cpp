// The settings reader on any file: no crash, every getter answers, and a
// value written can be read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "settings/ini_file.h"
#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In a folder of its own: settings are read only from a folder no one
    // else may write.
    static const std::string path = [] {
        char tmpl[] = "/tmp/howa-fuzz-ini-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        return std::string(tmpl) + "/Setting.ini";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    howa::StoredSettings s = howa::readSettingsFile(path);
    if (s.chkPDisp < 0 || s.chkPDisp > 2) std::abort();
    if (s.txtFileDisp.size() > 4 * howa::INIFile::kMaxValueBytes) std::abort();

    howa::INIFile ini;
    ini.FileName = path;
    ini.Section = "fMainForm";
    if (ini.SetString("txtFileDisp", "/out/ホワリン") && ini.GetString("txtFileDisp", "") != "/out/ホワリン")
        std::abort();
    return 0;
}
