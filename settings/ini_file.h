// Private-profile (INI) files as Windows reads and writes them: sections and
// keys matched without regard to letter case, "key=value" lines, comments and
// unknown keys kept, text in code page 932 on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace howa {

class INIFile {
public:
    // Longest value a read returns, in bytes of the file's code page.
    static constexpr size_t kMaxValueBytes = 32766;

    std::string FileName;
    std::string Section;

    bool SetBoolean(const std::string& strKey, bool blnValue);
    bool GetBoolean(const std::string& strKey, bool blnDefault);
    bool SetInteger(const std::string& strKey, int32_t intValue);
    // A stored 0, a missing key and text without a number all read as the default.
    int32_t GetInteger(const std::string& strKey, int16_t lngDefault);
    // A value with no code page 932 form is not written (false) rather than mangled.
    bool SetString(const std::string& strKey, const std::string& strValue);
    std::string GetString(const std::string& strKey, const std::string& strDefault);
    // Creates an empty file when none exists; an existing file is left alone.
    void CreateINIFile(const std::string& strFileName);

    // The raw value of a key (after trimming and unquoting), or nothing when missing.
    std::optional<std::string> read(const std::string& key);

    // From here on the Set calls change the text in memory only, and reads
    // see those changes; saveHeld() then writes the file once, whole. Each
    // Set call otherwise rewrites the file on its own.
    void holdWrites();
    // False when the file could not be written.
    bool saveHeld();

private:
    bool write(const std::string& key, const std::string& cp932Value);
    bool load();
    bool store();
    std::vector<std::string> lines_;  // CP932 lines without their line ends
    bool held_ = false;
};

}  // namespace howa
