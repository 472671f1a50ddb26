// The error reporter: every numbered error ends here as the program's message.
#pragma once

#include <cstdint>
#include <string>

#include "engine/user_surface.h"

namespace howa {

// Where the unexpected-error message asks users to write: the build's
// HOWA_CONTACT setting.
#ifndef HOWA_CONTACT
#define HOWA_CONTACT "howarin-support@example.com"
#endif
inline constexpr const char* kDefaultContactAddress = HOWA_CONTACT;

// The message for an error number ("" for errSilent); text is the error's
// description, shown only in the unexpected-error message.
std::string errorMessageText(int32_t number, const std::string& text,
                             const std::string& contact = kDefaultContactAddress);

// The number and description of the exception being handled (call inside a
// catch): numbered errors as they are, exhausted memory as 7, anything else as 51.
struct CaughtError {
    int32_t number;
    std::string description;
};
CaughtError currentError();

// Shows the message (exclamation icon, OK) and runs the follow-up for the
// number (focus on the output folder for 76, the options window for
// errNoCompressKind). Shows nothing for errSilent. Never raises.
void ShowErrMsg(UserSurface& ui, int32_t number, const std::string& text,
                const std::string& contact = kDefaultContactAddress);

}  // namespace howa
