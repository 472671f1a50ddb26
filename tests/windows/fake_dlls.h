// Puts one set of fake archiver DLLs (full or partial) on the DLL search path
// of this process and reads back what they were called with.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/file_io.h"
#include "support/temp_dir.h"

namespace howa::test {

// Folder of this test program, as UTF-8.
inline std::string programFolder() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    std::string path = utf8Path(std::filesystem::path(std::wstring(buf, n)));
    return fstrRemoveFileSpec(path);
}

class FakeDlls {
public:
    // set: "full" or "partial".
    explicit FakeDlls(const std::string& set) {
        for (const char* family : {"Unlha", "Cab", "Tar", "UnZip", "Unrar", "UnGCA"})
            for (const char* what : {"VERSION", "CHECK", "RESULT"})
                setEnvironment((std::string("HOWA_FAKE_") + what + "_" + family).c_str(), "");
        folder_ = fstrRemoveFileSpec(programFolder()) + "\\fake_dlls\\" + set;
        setEnvironment("PATH", folder_ + ";" + environmentText("PATH"));
        log_ = dir.file("calls.log");
        setEnvironment("HOWA_FAKE_LOG", log_);
    }
    // family: "Cab", "Unlha" ...; what: "VERSION", "CHECK", "RESULT".
    void set(const std::string& what, const std::string& family, const std::string& value) {
        setEnvironment(("HOWA_FAKE_" + what + "_" + family).c_str(), value);
    }
    // Every call so far, one line each, the command lines as raw bytes.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        std::string all = readFile(log_);
        size_t at = 0;
        while (at < all.size()) {
            size_t nl = all.find('\n', at);
            out.push_back(all.substr(at, nl - at));
            at = nl == std::string::npos ? all.size() : nl + 1;
        }
        return out;
    }
    const std::string& folder() const { return folder_; }

    TempDir dir;  // scratch space of the test, holding the log

private:
    std::string folder_;
    std::string log_;
};

}  // namespace howa::test
