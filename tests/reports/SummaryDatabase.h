#pragma once

// The suite's clone of the venue database with the summary report procedure spied on:
// every call is logged with the values it received, then passed to the venue's own
// procedure. A test may make the spy fail the data call with an error code or raise on
// the layout call.

#include "ReportDatabase.h"

#include <QDate>
#include <QString>
#include <QVector>

struct SummaryCall
{
    int resultType = -1;
    QDate beginDate;
    QDate endDate;
    int deptId = -1;
    QString machineIp;
    int appTag = -1;
};

class SummaryDatabase : public ReportDatabase
{
public:
    enum class Behaviour { PassThrough, DataCallErrorCode, LayoutCallRaises };

    static constexpr int failingErrorCode = 7;
    static constexpr const char* failingMessage = "汇总数据暂不可用";
    static constexpr const char* failingDetail = "测试：数据调用被拒绝";
    static constexpr const char* layoutFailure = "报表版式不可用";

    // Replaces the spy's statements and empties the call log.
    void setBehaviour(Behaviour behaviour);
    QVector<SummaryCall> calls();

private:
    ProcedureSpy& summarySpy();
};
