// The design tables the windows are built from: each control lies within
// what holds it, under a name of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/core/main_window_design.h"

namespace howa {
namespace {

bool within(const TwipRect& inner, int width, int height) {
    return inner.left >= 0 && inner.top >= 0 && inner.left + inner.width <= width && inner.top + inner.height <= height;
}

TEST(WindowDesign, MainWindowControlsLieInTheClientAreaUnderUniqueNames) {
    std::set<std::string> names;
    for (const auto& d : kMainWindowDesign) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(names.insert(d.name).second);
        EXPECT_TRUE(within(d.place, kMainClientWidth, kMainClientHeight));
        EXPECT_FALSE(d.frame.has_value());
    }
}

}  // namespace
}  // namespace howa
