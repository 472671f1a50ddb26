// The work list's rules over a fake list box: the scroll width as the walk
// over the entries would give it, the duplicate mark, removing the selection
// and the mouse rules of the pop-up menu.
#include <gtest/gtest.h>

#include <random>

#include "app/core/add_files.h"
#include "app/core/file_list_rules.h"
#include "fake_views.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

// The widest entry as the walk from the last entry up finds it, taking only a
// strictly wider one: among equal widths the last entry wins.
std::string widestByWalk(const test::FakeListBox& box) {
    std::string widest;
    int width = 0;
    for (int i = static_cast<int>(box.entries.size()) - 1; i >= 0; --i) {
        const int w = box.textWidth(box.entries[static_cast<size_t>(i)]);
        if (w > width) {
            widest = box.entries[static_cast<size_t>(i)];
            width = w;
        }
    }
    return widest;
}

// Random appends, removals of one entry and of a random selection, with many
// equal widths: after every removal the rules name the entry the walk names
// and set its width plus 3.
TEST(ListWidths, EveryRemovalFitsTheWidestRemainingEntryAsTheWalkDoes) {
    std::mt19937 gen(12);
    for (int round = 0; round < 20; ++round) {
        test::FakeListBox box;
        FileListRules list(box);
        int next = 0;
        for (int step = 0; step < 300; ++step) {
            const int what = static_cast<int>(gen() % 10);
            if (what < 5 || list.count() == 0) {
                const std::string text = "entry" + std::to_string(next++);
                box.widths[text] = static_cast<int>(gen() % 8) * 10;  // few widths: many ties
                list.append(text);
                list.considerWidth(text);
                list.applyWidth();
                continue;
            }
            if (what < 8) {
                list.RemoveListItem(static_cast<int>(gen() % static_cast<unsigned>(list.count())));
            } else {
                for (int i = 0; i < list.count(); ++i) box.setSelected(i, gen() % 3 == 0);
                box.current = static_cast<int>(gen() % static_cast<unsigned>(list.count()));
                list.removeSelected();
            }
            const std::string walk = widestByWalk(box);
            ASSERT_EQ(list.longestItem(), walk) << "round " << round << " step " << step;
            ASSERT_EQ(box.extent, (walk.empty() ? 0 : box.textWidth(walk)) + 3);
            ASSERT_EQ(box.entries.size(), static_cast<size_t>(list.count()));
            for (int i = 0; i < list.count(); ++i) ASSERT_EQ(list.at(i), box.entries[static_cast<size_t>(i)]);
        }
    }
}

// Each entry is measured once when it comes in, never again on a removal.
TEST(ListWidths, RemovalsMeasureNothing) {
    test::FakeListBox box;
    FileListRules list(box);
    for (int i = 0; i < 1000; ++i) list.append("path " + std::to_string(i));
    const int measured = box.measured;
    while (list.count() > 0) list.RemoveListItem(0);
    EXPECT_EQ(box.measured, measured);
    EXPECT_EQ(box.extent, 3);
    EXPECT_EQ(list.longestItem(), "");
}

// Adding keeps the widest text offered, even one refused as a duplicate, and
// gives way only to a strictly wider one; the end of a run clears the range.
TEST(ListWidths, AddingKeepsTheWidestOfferedUntilARemoval) {
    test::TempDir dir;
    const std::string a = dir.write("a.txt", "x"), longer = dir.write("a-much-longer-name.txt", "x");
    test::FakeListBox box;
    FileListRules list(box);
    test::ScriptedSurface ui;
    AddFilesToList({longer}, list, ui);
    EXPECT_EQ(box.extent, static_cast<int>(longer.size()) + 3);
    list.RemoveListItem(0);
    EXPECT_EQ(box.extent, 3);
    AddFilesToList({a}, list, ui);
    EXPECT_EQ(list.longestItem(), a);
    box.widths[longer] = 0;  // narrower now than a
    // Same width as the longest: not taken.
    const std::string same = dir.write("b.txt", "x");
    AddFilesToList({same}, list, ui);
    EXPECT_EQ(list.longestItem(), a);
    list.clearExtent();
    EXPECT_EQ(box.extent, 0);
    EXPECT_EQ(list.longestItem(), a);
}

TEST(ListRules, DuplicateBecomesCurrentAndSelectedInPlaceOfTheCurrentEntry) {
    test::TempDir dir;
    const std::string one = dir.write("One.txt", "1"), two = dir.write("two.txt", "2");
    test::FakeListBox box;
    FileListRules list(box);
    test::ScriptedSurface ui;
    list.append(one);
    AddFilesToList({two}, list, ui);
    box.current = 1;
    box.setSelected(1, true);
    AddFilesToList({one}, list, ui);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(box.current, 0);
    EXPECT_EQ(box.selection(), "*.");
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"このファイルは既に登録されています。"});
}

TEST(ListRules, RemovingTheSelectionNeedsACurrentEntryAndUserRemovals) {
    const struct {
        const char* name;
        std::vector<bool> selected;
        int current;
        bool userRemovals;
        std::vector<std::string> left;
    } rows[] = {
        {"two of three", {true, false, true}, 0, true, {"b"}},
        {"no current entry", {true, true, true}, -1, true, {"a", "b", "c"}},
        {"during a run", {true, true, true}, 1, false, {"a", "b", "c"}},
        {"all", {true, true, true}, 2, true, {}},
    };
    for (const auto& r : rows) {
        test::FakeListBox box;
        FileListRules list(box);
        for (const char* t : {"a", "b", "c"}) list.append(t);
        for (size_t i = 0; i < r.selected.size(); ++i) box.setSelected(static_cast<int>(i), r.selected[i]);
        box.current = r.current;
        list.setUserRemovals(r.userRemovals);
        list.removeSelected();
        EXPECT_EQ(box.entries, r.left) << r.name;
        std::vector<std::string> kept;
        for (int i = 0; i < list.count(); ++i) kept.push_back(list.at(i));
        EXPECT_EQ(kept, r.left) << r.name;
    }
}

TEST(ListRules, MouseButtonsOverEntriesAndBlankSpace) {
    const struct {
        const char* name;
        const char* before;  // selection
        int current;
        int rightOn;         // -1: over no entry; -2: left button over blank space
        bool popup;
        const char* after;
        int currentAfter;
    } rows[] = {
        {"right on unselected, one selected: replaces it", "*...", 0, 2, true, "..*.", 2},
        {"right on unselected, two selected: adds to them", "**..", 1, 3, true, "**.*", 3},
        {"right on a selected one of two", "**..", 1, 0, true, "**..", 0},
        {"right with no current entry", "..*.", -1, 1, true, ".**.", 1},
        {"right over no entry: nothing", "*.*.", 0, -1, false, "*.*.", 0},
        {"left over blank space: nothing current or selected", "*.**", 2, -2, false, "....", -1},
    };
    for (const auto& r : rows) {
        test::FakeListBox box;
        FileListRules list(box);
        for (const char* t : {"a", "b", "c", "d"}) list.append(t);
        for (int i = 0; i < 4; ++i) box.setSelected(i, r.before[i] == '*');
        box.current = r.current;
        bool popup = false;
        if (r.rightOn == -2) list.leftDownOnBlank();
        else popup = list.rightDownOn(r.rightOn);
        EXPECT_EQ(popup, r.popup) << r.name;
        EXPECT_EQ(box.selection(), r.after) << r.name;
        EXPECT_EQ(box.current, r.currentAfter) << r.name;
    }
}

TEST(ListRules, SelectAllLeavesTheCurrentEntry) {
    test::FakeListBox box;
    FileListRules list(box);
    for (const char* t : {"a", "b", "c"}) list.append(t);
    box.current = 1;
    list.selectAll();
    EXPECT_EQ(box.selection(), "***");
    EXPECT_EQ(box.current, 1);
}

}  // namespace
}  // namespace howa
