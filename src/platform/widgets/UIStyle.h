#pragma once

namespace widgets {

// How a skinned control chooses its look. FromThemeFile takes the control's theme
// object (SkinTheme); the others are looks built into the widgets library, used
// where no theme object is at hand (the message dialog without a host, for one).
enum class UIStyle { FromThemeFile = 0, WinXP = 1, DeepBlue = 2, Protein = 3, BlueGlass = 4 };

} // namespace widgets
