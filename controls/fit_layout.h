// Window places come in twips from the design; the style and the font decide
// how much room a control really needs. This grows the controls that need
// more and moves what lies below or beside them on by as much, so nothing is
// clipped and nothing overlaps, while the arrangement stays.
#pragma once

#include <QSize>
#include <QPushButton>
#include <QWidget>

namespace howa {

// Marks a control that keeps its design size whatever its size hint says
// (a colour patch, a drawing surface).
void keepDesignSize(QWidget* control);
bool keepsDesignSize(const QWidget* control);

// The room a push button needs for its caption: the style's size hint
// without the least width styles give every captioned button (75 or 80
// pixels), which a "..." button does not need to show its caption whole.
QSize captionRoom(const QPushButton* button);

// Fits the children of container (group boxes and plain frames inside it
// first) and returns the size the container needs for them; group boxes
// inside grow to hold their children below their titles.
QSize fitChildren(QWidget* container);

}  // namespace howa
