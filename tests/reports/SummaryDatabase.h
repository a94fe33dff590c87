#pragma once

// The suite's clone of the venue database with the summary report procedure wrapped:
// every call is written to a log table with the values it received, then passed to the
// venue's own procedure. A test may make the wrapper fail the data call with an error
// code or raise on the layout call. `connection()` is the module's login role; the
// wrapper and the log belong to the owner, and the wrapper runs as its owner.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

struct SummaryCall
{
    int resultType = -1;
    QDate beginDate;
    QDate endDate;
    int deptId = -1;
    QString machineIp;
    int appTag = -1;
};

class SummaryDatabase
{
public:
    enum class Behaviour { PassThrough, DataCallErrorCode, LayoutCallRaises };

    static constexpr int failingErrorCode = 7;
    static constexpr const char* failingMessage = "汇总数据暂不可用";
    static constexpr const char* failingDetail = "测试：数据调用被拒绝";
    static constexpr const char* layoutFailure = "报表版式不可用";

    SummaryDatabase();

    db::Connection& connection() { return *m_connection; }

    // Replaces the wrapper's body and empties the call log.
    void setBehaviour(Behaviour behaviour);
    QVector<SummaryCall> calls();

    // The day before the venue's business day: the pickers' preset.
    QDate dayBeforeBusinessDay();

    // A fixture statement, run as the owner.
    void exec(const QString& sql);

private:
    void wrapProcedure();

    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Connection> m_owner;
};
