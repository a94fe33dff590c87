#pragma once

// The host context record of a benchmark run, filled as the host fills it: the
// connection, a staff member, application tag 1, the base directory and a workstation
// address, its texts the host's own strings. While it lives, HostContext points at it.
// The connection names the staff member to the venue database, as the host's does.

#include "HostStringPool.h"
#include "platform/db/Connection.h"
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
        // The host names its staff member to the venue database, as commission-host does.
        connection.setSessionSetting(QStringLiteral("commission.staff_id"), QString::number(staffId));
    }
};

} // namespace bench
