// What the options window needs of the main window it docks beside.
#pragma once

#include <QWidget>

namespace howa {

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    virtual QWidget* mainWindow() = 0;
    // The always-on-top switch's colour, which is its state.
    virtual int onTopColour() const = 0;
    virtual void SetTopMost(QWidget* window, bool onTop) = 0;
};

}  // namespace howa
