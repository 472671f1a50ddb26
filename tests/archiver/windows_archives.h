// Archives as the archivers of a Japanese Windows machine write them, built
// byte by byte: names in code page 932 without any UTF-8 marking, data
// stored. Each format needs only a few dozen bytes of header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archiver/builtin/lzh_writer.h"

namespace howa::test::windows {

struct Member {
    std::string name;  // as stored: code page 932 bytes, the format's separators
    std::string data;
};

inline void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

inline uint32_t crc32(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

constexpr uint32_t kDosTime = 0x5A216000;  // 2025-01-01 12:00 in MS-DOS form

// A cabinet with one folder of stored data; utf8 sets attribute 0x80.
inline std::string cab(const std::vector<Member>& files, bool utf8 = false) {
    std::string entries, data;
    for (const Member& m : files) {
        put32(entries, static_cast<uint32_t>(m.data.size()));
        put32(entries, static_cast<uint32_t>(data.size()));
        put16(entries, 0);                  // folder 0
        put32(entries, kDosTime);           // time, date
        put16(entries, utf8 ? 0xA0 : 0x20);  // archive attribute
        entries += m.name + '\0';
        data += m.data;
    }
    const uint32_t filesAt = 36 + 8, dataAt = filesAt + static_cast<uint32_t>(entries.size());
    std::string block;
    put32(block, 0);  // no checksum
    put16(block, static_cast<uint32_t>(data.size()));
    put16(block, static_cast<uint32_t>(data.size()));
    block += data;
    std::string out = "MSCF";
    put32(out, 0);
    put32(out, dataAt + static_cast<uint32_t>(block.size()));
    put32(out, 0);
    put32(out, filesAt);
    put32(out, 0);
    out += '\x03';
    out += '\x01';
    put16(out, 1);  // folders
    put16(out, static_cast<uint32_t>(files.size()));
    put16(out, 0);  // flags
    put16(out, 0x1234);
    put16(out, 0);
    put32(out, dataAt);  // the folder: its first data block, one block, stored
    put16(out, 1);
    put16(out, 0);
    return out + entries + block;
}

// Level-0 headers: the whole path in the name field, folders split by "\".
inline std::string lzhLevel0(const std::vector<Member>& files) {
    std::string out;
    for (const Member& m : files) {
        std::string h = "-lh0-";
        put32(h, static_cast<uint32_t>(m.data.size()));
        put32(h, static_cast<uint32_t>(m.data.size()));
        put32(h, kDosTime);
        h += '\x20';  // attribute
        h += '\x00';  // level
        h += static_cast<char>(m.name.size());
        h += m.name;
        put16(h, builtin::lzhCrc16(0, reinterpret_cast<const uint8_t*>(m.data.data()), m.data.size()));
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        out += static_cast<char>(h.size());
        out += static_cast<char>(sum & 0xFF);
        out += h + m.data;
    }
    return out + '\0';
}

// Level-2 headers: the name in extended header 1, the folder (if any) in
// extended header 2 with 0xFF after each part.
struct Level2Member {
    std::string folder;
    std::string name;
    std::string data;
};
inline std::string lzhLevel2(const std::vector<Level2Member>& files) {
    std::string out;
    for (const Level2Member& m : files) {
        std::vector<std::string> ext = {std::string("\x00\x00\x00", 3), "\x01" + m.name};
        if (!m.folder.empty()) ext.push_back("\x02" + m.folder);
        std::string h(2, '\0');
        h += "-lh0-";
        put32(h, static_cast<uint32_t>(m.data.size()));
        put32(h, static_cast<uint32_t>(m.data.size()));
        put32(h, 1735732800);  // 2025-01-01 12:00 UTC
        h += '\x20';
        h += '\x02';
        put16(h, builtin::lzhCrc16(0, reinterpret_cast<const uint8_t*>(m.data.data()), m.data.size()));
        h += 'M';
        put16(h, static_cast<uint32_t>(ext[0].size() + 2));
        const size_t crcAt = h.size() + 1;
        for (size_t k = 0; k < ext.size(); ++k) {
            h += ext[k];
            put16(h, k + 1 < ext.size() ? static_cast<uint32_t>(ext[k + 1].size() + 2) : 0);
        }
        if ((h.size() & 0xFF) == 0) h += '\0';  // a size with low byte 0 would end the archive
        h[0] = static_cast<char>(h.size() & 0xFF);
        h[1] = static_cast<char>(h.size() >> 8);
        const uint16_t crc = builtin::lzhCrc16(0, reinterpret_cast<const uint8_t*>(h.data()), h.size());
        h[crcAt] = static_cast<char>(crc & 0xFF);
        h[crcAt + 1] = static_cast<char>(crc >> 8);
        out += h + m.data;
    }
    return out + '\0';
}

// A tar in the GNU form without pax headers; names stored as they are.
inline std::string tar(const std::vector<Member>& files) {
    std::string out;
    auto octal = [](uint64_t v, size_t width) {
        std::string s(width - 1, '0');
        for (size_t i = width - 1; i-- > 0; v >>= 3) s[i] = static_cast<char>('0' + (v & 7));
        return s + '\0';
    };
    for (const Member& m : files) {
        std::string h(512, '\0');
        h.replace(0, m.name.size(), m.name);
        h.replace(100, 8, octal(0644, 8));
        h.replace(108, 8, octal(0, 8));
        h.replace(116, 8, octal(0, 8));
        h.replace(124, 12, octal(m.data.size(), 12));
        h.replace(136, 12, octal(1735732800, 12));
        h.replace(148, 8, std::string(8, ' '));
        h[156] = '0';
        h.replace(257, 8, std::string("ustar  \0", 8));
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        h.replace(148, 7, octal(sum, 7));
        out += h + m.data + std::string((512 - m.data.size() % 512) % 512, '\0');
    }
    return out + std::string(1024, '\0');
}

// A gzip member with FNAME, its data in one stored deflate block.
inline std::string gzip(const std::string& name, const std::string& data) {
    std::string out("\x1F\x8B\x08\x08", 4);
    put32(out, 1735732800);
    out += '\x00';
    out += '\x0B';  // NTFS
    out += name + '\0';
    out += '\x01';
    put16(out, static_cast<uint32_t>(data.size()));
    put16(out, static_cast<uint32_t>(~data.size() & 0xFFFF));
    out += data;
    put32(out, crc32(data));
    put32(out, static_cast<uint32_t>(data.size()));
    return out;
}

// A ZIP without the UTF-8 flag, members stored.
inline std::string zip(const std::vector<Member>& files) {
    std::string local, central;
    for (const Member& m : files) {
        auto common = [&](std::string& s) {
            put16(s, 20);  // version needed
            put16(s, 0);   // flags: no UTF-8
            put16(s, 0);   // stored
            put32(s, kDosTime);
            put32(s, crc32(m.data));
            put32(s, static_cast<uint32_t>(m.data.size()));
            put32(s, static_cast<uint32_t>(m.data.size()));
            put16(s, static_cast<uint32_t>(m.name.size()));
            put16(s, 0);
        };
        central += "PK\x01\x02";
        put16(central, 20);
        common(central);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0x20);
        put32(central, static_cast<uint32_t>(local.size()));
        central += m.name;
        local += "PK\x03\x04";
        common(local);
        local += m.name + m.data;
    }
    std::string end = "PK\x05\x06";
    put32(end, 0);
    put16(end, static_cast<uint32_t>(files.size()));
    put16(end, static_cast<uint32_t>(files.size()));
    put32(end, static_cast<uint32_t>(central.size()));
    put32(end, static_cast<uint32_t>(local.size()));
    put16(end, 0);
    return local + central + end;
}

// A RAR 4 archive without Unicode names, members stored; folders split by "\".
inline std::string rar4(const std::vector<Member>& files) {
    std::string out("Rar!\x1A\x07\x00", 7);
    auto block = [&](const std::string& body) {
        put16(out, crc32(body) & 0xFFFF);
        out += body;
    };
    std::string main = "\x73";
    put16(main, 0);
    put16(main, 13);
    put16(main, 0);
    put32(main, 0);
    block(main);
    for (const Member& m : files) {
        std::string h = "\x74";
        put16(h, 0x8000);  // a data area follows
        put16(h, static_cast<uint32_t>(32 + m.name.size()));
        put32(h, static_cast<uint32_t>(m.data.size()));
        put32(h, static_cast<uint32_t>(m.data.size()));
        h += '\x02';  // Windows
        put32(h, crc32(m.data));
        put32(h, kDosTime);
        h += '\x1D';  // version 2.9
        h += '\x30';  // stored
        put16(h, static_cast<uint32_t>(m.name.size()));
        put32(h, 0x20);
        h += m.name;
        block(h);
        out += m.data;
    }
    out += std::string("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
    return out;
}

}  // namespace howa::test::windows
