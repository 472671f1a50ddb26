// Names of archive members as archives store them. Windows' archivers write
// them in code page 932 without any marking; tools on Linux write UTF-8, often
// unmarked too. Every archive kind reads and writes names through these two
// routines, so all of them agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace howa::builtin {

// The name as the program creates it (UTF-8), from the stored bytes: valid
// UTF-8 stays as it is, anything else is read as code page 932; nothing when
// it is neither. UTF-8 goes first because a code page 932 name of Japanese
// text is practically never valid UTF-8 (its lead bytes 0x81-0x9F are UTF-8
// continuation bytes), while about half of all UTF-8 Japanese names are
// valid code page 932. A "/" right after a code page 932 lead byte is read
// as the "\" it was: some readers turn every 0x5C byte into "/", including
// the second byte of characters such as 表, ソ, 能 and 十.
std::optional<std::string> memberNameText(std::string_view stored);

// How a name goes into an archive: in code page 932 when it has that form
// (and those bytes would not read back as other UTF-8 text), else in UTF-8;
// utf8 tells formats with a UTF-8 marking to set it.
struct StoredName {
    std::string bytes;
    bool utf8 = false;
};
StoredName storedMemberName(std::string_view utf8Name);

// True for well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isUtf8(std::string_view s);

}  // namespace howa::builtin
