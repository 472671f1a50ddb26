// Small ustar archives made in a test, for entries that no fixture tool
// writes on purpose (a link and a file of one name, names with ':').
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace howa::test {

struct TarEntry {
    char type;  // '0' file, '1' hard link, '2' symbolic link, '5' folder ('L' a long name)
    std::string name;
    std::string data;  // a file's bytes, or a link's target
};

inline std::string tarOf(const std::vector<TarEntry>& entries);

// A name too long for the header goes before it, as GNU tar writes it.
inline std::string longNameOf(const std::string& name) {
    std::string block = tarOf({{'L', "././@LongLink", name + '\0'}});
    return block.substr(0, block.size() - 1024);
}

inline std::string tarOf(const std::vector<TarEntry>& entries) {
    std::string out;
    for (const TarEntry& e : entries) {
        if (e.name.size() >= 100) out += longNameOf(e.name);
        char h[512] = {};
        const bool hasData = e.type == '0' || e.type == 'L';
        std::snprintf(h, 100, "%s", e.name.c_str());
        std::snprintf(h + 100, 8, "%07o", e.type == '5' ? 0755 : 0644);
        std::snprintf(h + 108, 8, "%07o", 0);
        std::snprintf(h + 116, 8, "%07o", 0);
        std::snprintf(h + 124, 12, "%011o", hasData ? static_cast<unsigned>(e.data.size()) : 0u);
        std::snprintf(h + 136, 12, "%011o", 1577934245u);
        h[156] = e.type;
        if (!hasData) std::snprintf(h + 157, 100, "%s", e.data.c_str());
        std::memcpy(h + 257, "ustar\0" "00", 8);
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        std::snprintf(h + 148, 8, "%06o", sum);
        out.append(h, sizeof h);
        if (hasData) {
            out += e.data;
            out.append((512 - e.data.size() % 512) % 512, '\0');
        }
    }
    out.append(1024, '\0');
    return out;
}

}  // namespace howa::test
