#pragma once

// The query texts of the filter lists the report forms share, as the system sends them
// (the blanks are part of the texts).

#include <QString>

namespace reports {

// Every department; the list puts its "all" entry first.
inline QString deptListSql()
{
    return QStringLiteral("select DeptID, DeptName from KQ_TBL_DEPT ");
}

// The active staff (status 0) of any group that holds the business right 7, the sales
// managers.
inline QString managerListSql()
{
    return QStringLiteral(" select c.StaffID, c.StaffName from KQ_TBL_StaffAuthGroupRef a "
                          " JOIN KQ_TBL_BussAuthGroupRef b ON a.BussAuthGroupID=b.BussAuthGroupID "
                          " JOIN KQ_V_StaffInfo c ON a.StaffID = c.StaffID "
                          " WHERE b.AuthCodeID = 7 AND c.Status = 0 ");
}

} // namespace reports
