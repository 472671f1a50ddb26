// What a window's design says of each of its controls, for every toolkit:
// the toolkits build their controls from these rows and the rules start from
// their states. Places are in twips (1/1440 inch), from the corner of what
// holds the control: the window's client area, a page or a frame.
#pragma once

#include <cstddef>
#include <optional>

namespace howa {

struct TwipRect {
    int left, top, width, height;
};

enum class ControlKind {
    ListBox,
    CheckBox,
    OptionButton,
    CommandButton,
    ColourButton,  // a command button that shows a colour and no caption
    TextBox,
    ComboBox,      // a drop-down list the user only chooses from
    Label,         // sizes itself to its caption
    WrappingLabel, // a label of its design size, its caption wrapped to the width
    PictureBox,
    Frame,         // a group box with its caption
};

// One row of a window's table; the table lists the controls in their tab
// order, which is also the order in which they are made.
template <typename Id>
struct ControlDesign {
    Id id;
    const char* name;     // the control's name, which finds it in a window
    ControlKind kind;
    TwipRect place;
    const char* caption;  // a button's, box's, frame's or label's caption; a text box's text
    const char* toolTip;
    bool tabStop;         // the Tab key stops at it
    bool enabled;
    int value = 0;        // a check box: 0 clear, 1 ticked, 2 greyed; an option button: 1 selected
    std::optional<Id> frame = {};  // the frame it lies in
    int page = 0;         // a paged window's page
};

// Whether each row stands at its id's place, so that a table is read by id.
template <typename Id, std::size_t N>
constexpr bool inIdOrder(const ControlDesign<Id> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    return true;
}

// A control's place from the corner of what holds its outermost frame (a
// page, or the window's client area): its frames' places added in.
template <typename Id, std::size_t N>
constexpr TwipRect placeInHolder(const ControlDesign<Id> (&rows)[N], Id id) {
    TwipRect r = rows[static_cast<std::size_t>(id)].place;
    for (auto frame = rows[static_cast<std::size_t>(id)].frame; frame;
         frame = rows[static_cast<std::size_t>(*frame)].frame) {
        r.left += rows[static_cast<std::size_t>(*frame)].place.left;
        r.top += rows[static_cast<std::size_t>(*frame)].place.top;
    }
    return r;
}

}  // namespace howa
