/*
 * Keeps an INI file as a list of raw lines and finds sections and keys by scanning them, so lines
 * it does not change go back as they were read, apart from their line ends. The typed Get and Set
 * calls go through read and write, which reload the lines from FileName each time unless
 * holdWrites is in force; then both work on the same lines until saveHeld. FileName and Section
 * have to be set before those calls. Callers pass and get UTF-8, while lines_ holds code page 932.
 */
#include "ini_file.h"

#include <cctype>
#include <cstdlib>

#include "engine/cp932.h"
#include "engine/file_io.h"
#include "own_file.h"

namespace howa {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Names are compared as Windows does for ASCII letters; CP932 bytes as they are.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Whatever follows the first closing bracket is ignored: "[ Main ] x" names the section Main. An
// opening bracket without a closing one makes no section line, so such a line can still be read as
// a key.
bool sectionLine(const std::string& line, std::string& name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// The first equals sign splits the line, so a=b=c has the key a and the value b=c.
bool keyLine(const std::string& line, std::string& key, std::string& value) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

std::string toDisk(const std::string& utf8, bool& ok) {
    auto v = cp932::fromUtf8(utf8);
    ok = v.has_value();
    return v ? *v : std::string();
}

// Values the program did not write may hold bytes that are no CP932; they
// are read as empty rather than failing the whole load.
std::string fromDisk(const std::string& bytes) {
    auto v = cp932::toUtf8(bytes);
    return v ? *v : std::string();
}

}  // namespace

bool INIFile::load() {
    lines_.clear();
    const std::optional<std::string> bytes = readOwnFile(FileName);
    if (!bytes) return false;
    size_t at = 0;
    while (at < bytes->size()) {
        size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        // Steps past the line feed; after a last line without one, at lies beyond the size and the
        // loop ends as well.
        at = end + 1;
    }
    return true;
}

bool INIFile::store() {
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    return replaceOwnFile(FileName, text);
}

void INIFile::holdWrites() {
    // A missing file leaves lines_ empty, and the Set calls then build the text from nothing.
    load();
    held_ = true;
}

bool INIFile::saveHeld() {
    held_ = false;
    return !FileName.empty() && store();
}

std::optional<std::string> INIFile::read(const std::string& key) {
    if (!held_ && !load()) return std::nullopt;
    bool ok1 = false, ok2 = false;
    std::string section = toDisk(Section, ok1), wanted = toDisk(key, ok2);
    if (!ok1 || !ok2) return std::nullopt;
    bool inSection = false;
    for (const auto& line : lines_) {
        std::string name, k, v;
        if (sectionLine(line, name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection || !keyLine(line, k, v) || !sameName(k, wanted)) continue;
        // The size check keeps a lone quote mark, which is both first and last character, from
        // being taken as a pair.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        if (v.size() > kMaxValueBytes) {
            // Cut on a character boundary so the text stays readable.
            size_t cut = 0;
            while (cut < kMaxValueBytes) {
                // A two-byte character starting at offset 32765 would end at 32767, past the
                // limit, so the cut stays at 32765 and the character is dropped whole.
                size_t len = cp932::isLeadByte(static_cast<uint8_t>(v[cut])) && cut + 1 < v.size() ? 2 : 1;
                if (cut + len > kMaxValueBytes) break;
                cut += len;
            }
            v.resize(cut);
        }
        return fromDisk(v);
    }
    return std::nullopt;
}

bool INIFile::write(const std::string& key, const std::string& value) {
    bool ok1 = false, ok2 = false;
    std::string section = toDisk(Section, ok1), k = toDisk(key, ok2);
    if (!ok1 || !ok2 || FileName.empty()) return false;
    if (!held_) load();
    std::string entry = k + "=" + value;
    // An index of lines_.size() stands for not found; sectionAt decides below whether the section
    // itself must be added.
    size_t sectionAt = lines_.size(), lastInSection = lines_.size();
    bool inSection = false, done = false;
    for (size_t i = 0; i < lines_.size() && !done; ++i) {
        std::string name, lk, lv;
        if (sectionLine(lines_[i], name)) {
            // Only the first section of this name is searched. A key inserted there is still the
            // one read finds, since read takes the first match.
            if (inSection) break;
            inSection = sameName(name, section);
            if (inSection) sectionAt = lastInSection = i;
            continue;
        }
        if (!inSection) continue;
        if (keyLine(lines_[i], lk, lv) && sameName(lk, k)) {
            lines_[i] = entry;
            done = true;
        } else if (!trim(lines_[i]).empty()) {
            // Blank lines do not count, so a new key lands before the gap: with the header at
            // index 4, keys at 5 and 6 and a blank at 7, it is inserted at 7.
            lastInSection = i;
        }
    }
    if (!done) {
        if (sectionAt == lines_.size()) {
            lines_.push_back("[" + section + "]");
            lines_.push_back(entry);
        } else {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastInSection + 1), entry);
        }
    }
    return held_ || store();
}

bool INIFile::SetBoolean(const std::string& strKey, bool blnValue) { return write(strKey, blnValue ? "True" : "False"); }

bool INIFile::GetBoolean(const std::string& strKey, bool blnDefault) {
    std::string v = read(strKey).value_or("");
    if (v.empty()) return blnDefault;
    if (sameName(v, "True")) return true;
    if (sameName(v, "False")) return false;
    return blnDefault;  // text the program never writes
}

bool INIFile::SetInteger(const std::string& strKey, int32_t intValue) {
    return write(strKey, std::to_string(intValue));
}

int32_t INIFile::GetInteger(const std::string& strKey, int16_t lngDefault) {
    auto v = read(strKey);
    if (!v) return lngDefault;
    // A leading decimal number with an optional minus sign; anything else is 0.
    const std::string& s = *v;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int64_t n = 0;
    // The bound is checked before each digit, so n stays below about 43 billion and cannot
    // overflow 64 bits however many digits follow.
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n <= (int64_t{1} << 32))
        n = n * 10 + (s[i++] - '0');
    // For "-2147483633" n is 2147483633, and its negative comes through the unsigned cast as the
    // same 32-bit number.
    auto result = static_cast<int32_t>(static_cast<uint32_t>(negative ? -n : n));
    return result == 0 ? lngDefault : result;
}

bool INIFile::SetString(const std::string& strKey, const std::string& strValue) {
    bool ok = false;
    std::string v = toDisk(strValue, ok);
    // A line break would start a new line of the file; such a value cannot be stored.
    if (!ok || v.find_first_of("\r\n") != std::string::npos) return false;
    // v is already in the file's code page, as write expects; write itself converts only the
    // section and the key.
    return write(strKey, v);
}

std::string INIFile::GetString(const std::string& strKey, const std::string& strDefault) {
    std::string v = read(strKey).value_or("");
    return v.empty() ? strDefault : v;
}

void INIFile::CreateINIFile(const std::string& strFileName) {
    // A link at the name, even a dangling one, is refused by the write.
    if (lookupPath(strFileName) != Lookup::Missing) return;
    replaceOwnFile(strFileName, {});
}

}  // namespace howa
