#pragma once

// The host context record of a benchmark run, filled as the host fills it: the
// connection, a staff member, application tag 1, the base directory and a workstation
// address, its texts the host's own strings. While it lives, HostContext points at it.

#include "HostStringPool.h"
#include "shell/UnitSysParameter.h"

#include <QString>

namespace bench {

struct BenchHost
{
    THostContext record{};
    HostStringPool texts;

    BenchHost(db::Connection& connection, const QString& baseDir, int staffId)
    {
        record.Connection = &connection;
        record.StaffID = staffId;
        record.AppTag = 1;
        record.BaseDir = texts.add(baseDir);
        record.MachineIp = texts.add(QStringLiteral("192.168.1.20"));
        HostContext = &record;
    }
};

} // namespace bench
