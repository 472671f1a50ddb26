// The blank-text format: a converted file holds only SP (bit 0), TAB (bit 1)
// and the ideographic space IDSP (0x81 0x40 in CP932, the separator).
//
//   marker(6)  size-run  IDSP  ext-run IDSP ext-run ... IDSP IDSP  { byte-run IDSP } * N
//
// Bit runs are base-2 digits, most significant first, no leading zeros.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace howa {

inline constexpr char kSp = 0x20;
inline constexpr char kTab = 0x09;
inline constexpr uint8_t kIdspLead = 0x81;
inline constexpr uint8_t kIdspTrail = 0x40;
inline constexpr std::string_view kIdsp = "\x81\x40";

// Largest stored size a size run can carry (runs are at most 30 digits).
inline constexpr int64_t kMaxStoredSize = (int64_t{1} << 30) - 1;

enum ConvertedKind : int32_t {
    ckNormal = 0,
    ckCompressed = 1,
    ckPassword = 2,
    ckNewer3 = 3,
    ckNewer4 = 4,
    ckNotConverted = 5,
};

inline constexpr std::string_view kMarkerNormal = "\x20\x20\x09\x20\x09\x20";
inline constexpr std::string_view kMarkerCompressed = "\x09\x20\x20\x09\x20\x20";
inline constexpr std::string_view kMarkerPassword = "\x20\x09\x20\x20\x09\x20";
inline constexpr std::string_view kMarkerNewer3 = "\x20\x20\x20\x09\x20\x09";
inline constexpr std::string_view kMarkerNewer4 = "\x20\x20\x20\x09\x09\x20";

// Markers in the order the reader compares them, indexed by kind.
inline constexpr std::array<std::string_view, 5> kMarkers = {
    kMarkerNormal, kMarkerCompressed, kMarkerPassword, kMarkerNewer3, kMarkerNewer4};

// Name of a kind as scripts see it ("ckNormal" ...).
std::string_view kindName(ConvertedKind kind);

}  // namespace howa
