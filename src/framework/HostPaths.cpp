/*
 * Builds folder paths from the host's base directory; an empty base stays empty, making IniDir the
 * relative "ini/".
 */
#include "framework/HostPaths.h"

#include "shell/UnitSysParameter.h"

namespace framework {

QString BaseDir()
{
    QString dir = HostText(HostContext->BaseDir);
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return dir;
}

QString IniDir()
{
    return BaseDir() + QStringLiteral("ini/");
}

} // namespace framework
