#pragma once

// The module's files under the host's base directory.

#include <QString>

namespace framework {

// HostContext.BaseDir, ending with a separator ("" when the host gives none).
QString BaseDir();
// BaseDir + "ini/": grid layouts and page setups.
QString IniDir();

} // namespace framework
