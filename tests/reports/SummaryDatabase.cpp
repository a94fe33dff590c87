/*
 * Steers the spied summary procedure by injecting PL/pgSQL statements and reads its call log back
 * as typed records. setBehaviour chooses the statements that later calls of the procedure meet,
 * and calls() turns the logged JSON arguments into SummaryCall values in log order. Both reach the
 * spy through summarySpy(), so they act on the same procedure.
 */
#include "SummaryDatabase.h"

#include <QDateTime>

ProcedureSpy& SummaryDatabase::summarySpy()
{
    return spy(QStringLiteral("kq_hv_qmx7_querysellmanagercommisionsum"));
}

void SummaryDatabase::setBehaviour(Behaviour behaviour)
{
    switch (behaviour) {
    case Behaviour::DataCallErrorCode:
        // The test on resulttype leaves the layout call alone, so the form can still open.
        summarySpy().setStatements(
            QString(),
            QStringLiteral("IF resulttype = 1 THEN errorcode := %1;"
                           " errormessage := '%2'; exceptmessage := '%3'; END IF;")
                .arg(failingErrorCode)
                .arg(QString::fromUtf8(failingMessage), QString::fromUtf8(failingDetail)));
        return;
    case Behaviour::LayoutCallRaises:
        summarySpy().setStatements(
            QStringLiteral("IF resulttype = 0 THEN RAISE EXCEPTION '%1'; END IF;")
                .arg(QString::fromUtf8(layoutFailure)));
        return;
    case Behaviour::PassThrough:
        summarySpy().setStatements(QString());
        return;
    }
}

QVector<SummaryCall> SummaryDatabase::calls()
{
    QVector<SummaryCall> calls;
    for (const QJsonObject& arguments : summarySpy().calls()) {
        SummaryCall call;
        // An argument missing from the log becomes -1, which cannot be mistaken for the real value
        // 0.
        call.resultType = arguments.value(u"resulttype").toInt(-1);
        // The logged timestamp is cut to its date, so the time of day goes unchecked.
        call.beginDate =
            QDateTime::fromString(arguments.value(u"begindatetime").toString(), Qt::ISODate).date();
        call.endDate =
            QDateTime::fromString(arguments.value(u"enddatetime").toString(), Qt::ISODate).date();
        call.deptId = arguments.value(u"deptid").toInt(-1);
        call.machineIp = arguments.value(u"machineip").toString();
        call.appTag = arguments.value(u"apptag").toInt(-1);
        calls.append(call);
    }
    return calls;
}
