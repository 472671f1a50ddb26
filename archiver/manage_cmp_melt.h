// The nine archiver calls: each builds the command line of its archiver and
// operation, hands it to the archiver's command function once and returns the
// answer unchanged (0 is success). Paths are spelt in the archiver's own
// command path style (Archiver::commandPathStyle).
#pragma once

#include <cstdint>
#include <string>

#include "archiver.h"

namespace howa {

inline constexpr uint32_t kCmpBufferSize = 1024;
inline constexpr uint32_t kMeltBufferSize = 64000;

// A text holding a comma or a space comes back between double quotes.
std::string fstrQuotePath(const std::string& text);

// Command lines, exactly as the archivers receive them.
std::string cmpLzhLine(const std::string& archive, const std::string& folder, const std::string& file, PathStyle style);
std::string cmpCabLine(const std::string& archive, const std::string& folder, const std::string& file, PathStyle style);
std::string cmpGzLine(const std::string& archive, const std::string& folder, const std::string& file, PathStyle style);
std::string meltCabLine(const std::string& archive, const std::string& dest, bool blnShowDlg, PathStyle style);
std::string meltLzhLine(const std::string& archive, const std::string& dest, bool blnShowDlg, PathStyle style);
std::string meltTarLine(const std::string& archive, const std::string& dest, bool blnShowDlg, PathStyle style);
std::string meltZipLine(const std::string& archive, const std::string& dest, PathStyle style);
std::string meltRarLine(const std::string& archive, const std::string& dest, PathStyle style);
std::string meltGcaLine(const std::string& archive, const std::string& dest, PathStyle style);

int32_t flngCmpLzh(Archiver& unlha, intptr_t hwnd, const std::string& archive, const std::string& folder,
                   const std::string& file);
int32_t flngCmpCab(Archiver& cab, intptr_t hwnd, const std::string& archive, const std::string& folder,
                   const std::string& file);
int32_t flngCmpGz(Archiver& tar, intptr_t hwnd, const std::string& archive, const std::string& folder,
                  const std::string& file);
int32_t flngMeltCab(Archiver& cab, intptr_t hwnd, const std::string& archive, const std::string& dest, bool blnShowDlg);
int32_t flngMeltLzh(Archiver& unlha, intptr_t hwnd, const std::string& archive, const std::string& dest,
                    bool blnShowDlg);
int32_t flngMeltTar(Archiver& tar, intptr_t hwnd, const std::string& archive, const std::string& dest, bool blnShowDlg);
int32_t flngMeltZip(Archiver& unzip, intptr_t hwnd, const std::string& archive, const std::string& dest);
int32_t flngMeltRar(Archiver& unrar, intptr_t hwnd, const std::string& archive, const std::string& dest);
int32_t flngMeltGca(Archiver& ungca, intptr_t hwnd, const std::string& archive, const std::string& dest);

}  // namespace howa
