// The \\?\ form that long full paths take on their way into the list.
#include <gtest/gtest.h>

#include <windows.h>

#include "cli/long_paths.h"

namespace howa::cli {
namespace {

// Checks which paths gain the long prefix: full drive and server paths do once long enough, with
// slashes turned to backslashes, while short, relative, device and already prefixed ones come back
// unchanged.
TEST(LongPaths, OnlyLongFullPathsTakeTheLongForm) {
    const std::string deep(250, 'd');
    const struct {
        std::string in, out;
    } rows[] = {
        {"C:\\short\\a.txt", "C:\\short\\a.txt"},
        {"C:\\" + deep + "\\a.txt", "\\\\?\\C:\\" + deep + "\\a.txt"},
        {"C:/" + deep + "/a.txt", "\\\\?\\C:\\" + deep + "\\a.txt"},
        {"\\\\server\\share\\" + deep, "\\\\?\\UNC\\server\\share\\" + deep},
        {"\\\\?\\C:\\" + deep, "\\\\?\\C:\\" + deep},  // already so
        {"relative\\" + deep, "relative\\" + deep},
        {"\\\\.\\pipe\\" + deep, "\\\\.\\pipe\\" + deep},
    };
    for (const auto& r : rows) EXPECT_EQ(longPathForm(r.in), r.out) << r.in.substr(0, 20);
    // The exact boundary, with MAX_PATH at 260: 3 + 244 = 247 characters stay as they are, and one
    // more, 248, takes the prefix.
    EXPECT_EQ(longPathForm("C:\\" + std::string(MAX_PATH - 16, 'x')).substr(0, 4), "C:\\x");
    EXPECT_EQ(longPathForm("C:\\" + std::string(MAX_PATH - 15, 'x')).substr(0, 4), "\\\\?\\");
}

}  // namespace
}  // namespace howa::cli
