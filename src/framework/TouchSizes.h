#pragma once

// What a finger needs on the counter's touch screens (1024x768 and up): the least height
// of a button of a bar, a list or a dialog. The keypads' keys are larger still.

namespace framework {

inline constexpr int fingerButtonHeight = 30;

} // namespace framework
