// The common services: module names, single values, the message dialog, form relayout
// and grid layouts. Rights, themes, the function list and connections have files of
// their own (UnitPubRights, UnitPubTheme, UnitPubFuncList, UnitPubConnections).
#include "framework/UnitPub.h"

#include "platform/db/Query.h"
#include "shell/UnitSysParameter.h"

#include <QFileInfo>
#include <dlfcn.h>

QString ModuleIniFileName;

QString GetModuleBaseName()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&GetModuleBaseName), &info) == 0 ||
        info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).completeBaseName();
}

QString GetSingleValue(const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return QString();
    db::Query query(HostContext->Connection);
    query.setSql(sql);
    query.open();
    if (query.isEmpty())
        return QString();
    return query.value(0, 0).toString();
}
