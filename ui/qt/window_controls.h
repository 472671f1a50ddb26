// The Qt widget of each kind of control a window's design names, made and
// placed from its row of the design table.
#pragma once

#include <QWidget>

#include "app/core/window_design.h"
#include "controls/twips.h"

namespace howa {

// A widget of the kind (a list box is the window's own class: not made here).
QWidget* makeControl(ControlKind kind, QWidget* parent);

// The design's name, place, caption, tool tip, state and focus on a made control.
void applyDesign(QWidget* control, const char* name, ControlKind kind, const TwipRect& place, const char* caption,
                 const char* toolTip, bool tabStop, bool enabled, const TwipScale& tw);

// The control of a design row in parent: made here, or the window's own
// widget (its list box) given as made.
template <typename Id>
QWidget* buildControl(const ControlDesign<Id>& d, QWidget* parent, const TwipScale& tw, QWidget* made = nullptr) {
    QWidget* control = made ? made : makeControl(d.kind, parent);
    applyDesign(control, d.name, d.kind, d.place, d.caption, d.toolTip, d.tabStop, d.enabled, tw);
    return control;
}

}  // namespace howa
