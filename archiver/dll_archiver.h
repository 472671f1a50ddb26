// One archiver DLL of the family (CAB32.DLL, UNLHA32.DLL ...), loaded by file
// name through the system's DLL search at its first call. Windows only.
#pragma once

#include <cstdint>
#include <string>

#include "archiver.h"
#include "engine/errors.h"
#include "engine/paths.h"

namespace howa {

// File name, entry prefix ("Cab" gives Cab, CabGetVersion, CabCheckArchive)
// and the error raised when the DLL cannot serve a call.
struct DllName {
    const char* file;
    const char* prefix;
    int32_t missingError;
};

inline constexpr DllName kUnlha32{"UNLHA32.DLL", "Unlha", errNoUnlha32};
inline constexpr DllName kCab32{"CAB32.DLL", "Cab", errNoCab32};
inline constexpr DllName kTar32{"TAR32.DLL", "Tar", errNoTar32};
inline constexpr DllName kUnzip32{"UNZIP32.DLL", "UnZip", errNoUnzip32};
inline constexpr DllName kUnrar32{"UNRAR32.DLL", "Unrar", errNoUnrar32};
inline constexpr DllName kUngca32{"UnGCA32.DLL", "UnGCA", errNoUngca32};

class DllArchiver : public Archiver {
public:
    explicit DllArchiver(const DllName& name);
    ~DllArchiver() override;
    DllArchiver(const DllArchiver&) = delete;
    DllArchiver& operator=(const DllArchiver&) = delete;

    // Each raises the DLL's missing-archiver error when the DLL cannot be
    // loaded or lacks the entry; the probe takes that as absent.
    int16_t Version() override;
    // The path crosses in code page 932; one without a form there is refused
    // with errUnsafeArchivePath before the DLL is called.
    int32_t Check(const std::string& path, int32_t mode) override;
    // The command line crosses in code page 932 (refused like a path when it
    // has no form there); the buffer of the given size is handed over as is.
    int32_t Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) override;
    // Only UNLHA32.DLL has it; a DLL without it is left alone.
    void UnlhaSetCursorMode(bool on) override;

    PathStyle commandPathStyle() const override { return PathStyle::Windows; }
    bool needsCp932() const override { return true; }

    const char* fileName() const { return name_.file; }

private:
    void* entry(const char* suffix);  // raises when missing

    DllName name_;
    void* module_ = nullptr;
    bool loadTried_ = false;
};

// The six DLLs, none loaded yet.
ArchiverSet dllArchivers();

}  // namespace howa
