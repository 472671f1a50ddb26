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

    // What became of the load, once a call has tried it. Missing: no file of
    // that name on the DLL search path. Unusable: a file is there but the
    // system would not load it (another architecture, damaged), or it lacks
    // the family's version entry; loadProblem() then says why.
    enum class Load { NotTried, Loaded, Missing, Unusable };
    Load load() const { return load_; }
    const std::string& loadProblem() const { return problem_; }

private:
    void* entry(const char* suffix);  // raises when missing
    void tryLoad();

    DllName name_;
    void* module_ = nullptr;
    Load load_ = Load::NotTried;
    std::string problem_;
};

// Where the system's DLL search (as this program sets it up: program folder,
// system folders, PATH; not the current folder) finds a file of that name,
// or "" when none is there.
std::string findOnDllPath(const std::string& fileName);

// The machine a PE file is built for ("32ビット (x86)", "64ビット (x64)",
// "ARM64" ...), or "" when the file is no PE image.
std::string peMachineOf(const std::string& path);
// The machine this program is built for, in the same words.
std::string ownMachine();

// The six DLLs, none loaded yet.
ArchiverSet dllArchivers();

}  // namespace howa
