// Where a conversion or restoration writes, and the overwrite check.
#pragma once

#include <string>

#include "paths.h"

namespace howa {

// The destination word that puts each output beside its input.
inline constexpr const char* kSameFolder = "same";

struct OutputName {
    std::string strFolder;    // ends in the separator
    std::string strFileName;
    std::string path() const { return strFolder + strFileName; }
};

// Output of a conversion (forConversion) or of a restoration, whose stored
// extension is read from the converted file's header.
OutputName fudtGetOutputName(const std::string& inputPath, const std::string& destination, bool forConversion);

// The same rules with the stored extension given, for any path style.
OutputName outputNameFor(const std::string& inputPath, const std::string& destination, bool forConversion,
                         const std::string& storedExtension, PathStyle style = nativePathStyle());

// True when the conversion output of inputPath already exists as a file.
bool fblnOutputExists(const std::string& inputPath, const std::string& destination);

}  // namespace howa
