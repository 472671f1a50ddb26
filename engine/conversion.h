// One file's conversion or restoration, by mode and by header kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archiver_port.h"
#include "blank_format.h"
#include "temp_area.h"
#include "user_surface.h"

namespace howa {

// The two answers of the options record the dispatcher needs, read at every
// file (the user may change them between files).
class ConversionOptions {
public:
    virtual ~ConversionOptions() = default;
    virtual int32_t pTypeOfDec() const = 0;  // 0 standard, otherwise compressed
    virtual int32_t pTypeOfCmp() const = 0;  // compression kind code
};

struct EngineContext {
    EngineContext(UserSurface& u, ArchiverPort& a, const ConversionOptions& o, TempArea temp)
        : ui(u), archivers(a), options(o), tempFolder(std::move(temp)) {}
    UserSurface& ui;
    ArchiverPort& archivers;
    const ConversionOptions& options;
    TempArea tempFolder;  // temporary archives go here
    // Whether the output of the file at hand may replace a file of its name,
    // as ConvertFile found and asked; unset, the procedures below let it
    // replace a file that is there when they start, and no file that
    // appears later.
    std::optional<bool> replaceAgreed;
};

void ConvertFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress);
void ConvertNormal(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                   bool showProgress);
void RestoreFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress, ConvertedKind kind);
void RestoreNormal(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                   bool showProgress);

int32_t flngCompressToTemp(EngineContext& ctx, const std::string& input, int32_t code);
void ConvertCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress, int32_t code);
void ConvertAutoCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                           bool deleteInput, bool showProgress);
void RestoreCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress);

// Archive extension of a compression kind (".cab", ".lzh", ".gz").
std::string archiveExtension(int32_t code);

// The stored extension of a converted file, refused (errBadStoredName) when
// it cannot be part of a file name: a separator, "..", NUL or a control
// character, or a run that names no character.
std::string checkedStoredExtension(const std::string& convertedPath);

// Refuses, before anything is written, a standard conversion whose stored
// extension the restoration would refuse: a separator or a control
// character (errBadExtension).
void checkStorableExtension(const std::string& input);

// Refuses a name the conversion under these options could not give back
// exactly, before any question and before anything is written: a standard
// conversion's extension (errBadExtension), a name no archive carries back
// (errUnusableName), a control character gzip's stored name loses
// (errGzipName). The batch run's check phase calls it for every file.
void refuseUnconvertibleName(const ConversionOptions& options, ArchiverPort& archivers, const std::string& input);

// TEMP, else TMPDIR, else the system's temporary folder; ends in the separator.
std::string defaultTempFolder();

}  // namespace howa
