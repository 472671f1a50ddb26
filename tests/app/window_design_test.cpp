// The design tables the windows are built from: each control lies within
// what holds it, under a name of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/core/about_window_design.h"
#include "app/core/main_window_design.h"
#include "app/core/options_window_design.h"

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

// A frame comes before what it holds (the windows make it first), each
// control lies within its frame or its page, on the frame's page.
TEST(WindowDesign, OptionsControlsLieInTheirFramesAndPages) {
    std::set<std::string> names;
    for (const auto& d : kOptionsWindowDesign) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(names.insert(d.name).second);
        EXPECT_TRUE(d.page == 0 || d.page == 1);
        if (d.frame) {
            const auto& frame = design(*d.frame);
            EXPECT_EQ(frame.kind, ControlKind::Frame);
            EXPECT_LT(static_cast<int>(*d.frame), static_cast<int>(d.id));
            EXPECT_EQ(frame.page, d.page);
            EXPECT_TRUE(within(d.place, frame.place.width, frame.place.height));
        }
        EXPECT_TRUE(within(placeOnPage(d.id), kOptionsTabPlace.width, kOptionsTabPlace.height));
    }
    EXPECT_TRUE(within(kOptionsTabPlace, kOptionsClientWidth, kOptionsClientHeight));
}

// In the version window the title, the version and the text lie in the
// frame beside the list; the frame, having no caption, hides the edge where
// one would stand above the window, but is within it on every other side.
TEST(WindowDesign, VersionWindowControlsLieInTheirFrameAndTheClientArea) {
    std::set<std::string> names;
    for (const auto& d : kAboutWindowDesign) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(names.insert(d.name).second);
        EXPECT_EQ(d.page, 0);
        TwipRect p = placeInWindow(d.id);
        if (d.frame) {
            const auto& frame = design(*d.frame);
            EXPECT_EQ(frame.kind, ControlKind::Frame);
            EXPECT_LT(static_cast<int>(*d.frame), static_cast<int>(d.id));
            EXPECT_TRUE(within(d.place, frame.place.width, frame.place.height));
        }
        if (d.kind == ControlKind::Frame && !*d.caption && p.top < 0) {
            p.height += p.top;
            p.top = 0;
        }
        EXPECT_TRUE(within(p, kAboutClientWidth, kAboutClientHeight));
    }
}

}  // namespace
}  // namespace howa
