// Writing one converted file.
#pragma once

#include <string>
#include <string_view>

#include "file_io.h"

#include "user_surface.h"

namespace howa {

// Encodes sourcePath into folder + fileName as blank text with the given
// marker. Progress, the stop question and the event pump go through ui; on
// return ui.cancelRequested() still true means the user stopped and nothing
// was written. An earlier file of the name survives until the new one is
// complete. Raises errTooLarge (2^30 bytes or more) and errExtensionChar
// before anything is written.
void EncodeBlankText(UserSurface& ui, const std::string& sourcePath, const std::string& folder,
                     const std::string& fileName, bool showProgress, std::string_view marker,
                     const OutputRules& rules = {});

// The question asked when the stop flag is seen during a job.
inline constexpr std::string_view kStopQuestion = "本当に中止しますか？";

// Asks the stop question when the flag is set. True: stop now (the flag stays
// set); false: go on (the flag is cleared when the user said No).
bool confirmStop(UserSurface& ui);

}  // namespace howa
