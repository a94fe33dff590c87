#include "SummaryDatabase.h"

#include "platform/db/Query.h"
#include "support/TestDatabase.h"

namespace {

const QString procedureArguments =
    QStringLiteral("resulttype int DEFAULT NULL, begindatetime timestamp DEFAULT NULL,"
                   " enddatetime timestamp DEFAULT NULL, deptid int DEFAULT NULL,"
                   " machineip text DEFAULT NULL, apptag int DEFAULT NULL,"
                   " INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL,"
                   " INOUT exceptmessage text DEFAULT NULL, INOUT result1 refcursor DEFAULT NULL,"
                   " INOUT result2 refcursor DEFAULT NULL");

const QString callOriginal = QStringLiteral(
    "CALL test_summary_original(resulttype, begindatetime, enddatetime, deptid, machineip,"
    " apptag, errorcode, errormessage, exceptmessage, result1, result2);");

QString behaviourBody(SummaryDatabase::Behaviour behaviour)
{
    switch (behaviour) {
    case SummaryDatabase::Behaviour::DataCallErrorCode:
        return callOriginal + QStringLiteral(" IF resulttype = 1 THEN errorcode := %1;"
                                             " errormessage := '%2'; exceptmessage := '%3';"
                                             " END IF;")
                                  .arg(SummaryDatabase::failingErrorCode)
                                  .arg(QString::fromUtf8(SummaryDatabase::failingMessage),
                                       QString::fromUtf8(SummaryDatabase::failingDetail));
    case SummaryDatabase::Behaviour::LayoutCallRaises:
        return QStringLiteral("IF resulttype = 0 THEN RAISE EXCEPTION '%1'; END IF; ")
                   .arg(QString::fromUtf8(SummaryDatabase::layoutFailure)) +
               callOriginal;
    case SummaryDatabase::Behaviour::PassThrough:
        break;
    }
    return callOriginal;
}

} // namespace

SummaryDatabase::SummaryDatabase()
    : m_connection(std::make_unique<db::Connection>()), m_owner(std::make_unique<db::Connection>())
{
    m_connection->open(testsupport::suiteDatabase().connectionString());
    m_owner->open(testsupport::suiteDatabase().ownerConnectionString());
    wrapProcedure();
}

void SummaryDatabase::exec(const QString& sql)
{
    db::Query query(m_owner.get());
    query.setSql(sql);
    query.execSql();
}

void SummaryDatabase::wrapProcedure()
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_summary_calls (callno serial PRIMARY KEY,"
                        " resulttype int, begindatetime timestamp, enddatetime timestamp,"
                        " deptid int, machineip text, apptag int)"));
    db::Query renamed(m_owner.get());
    renamed.setSql(
        QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'test_summary_original'"));
    renamed.open();
    if (renamed.value(0, 0).toInt() == 0)
        exec(QStringLiteral("ALTER PROCEDURE kq_hv_qmx7_querysellmanagercommisionsum RENAME TO "
                            "test_summary_original"));
    setBehaviour(Behaviour::PassThrough);
}

void SummaryDatabase::setBehaviour(Behaviour behaviour)
{
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE kq_hv_qmx7_querysellmanagercommisionsum(%1)"
                        " LANGUAGE plpgsql SECURITY DEFINER SET search_path = dbo, pg_temp"
                        " AS $body$ BEGIN"
                        " INSERT INTO test_summary_calls (resulttype, begindatetime, enddatetime,"
                        " deptid, machineip, apptag) VALUES (resulttype, begindatetime,"
                        " enddatetime, deptid, machineip, apptag); %2 END $body$")
             .arg(procedureArguments, behaviourBody(behaviour)));
    exec(QStringLiteral("TRUNCATE test_summary_calls"));
}

QVector<SummaryCall> SummaryDatabase::calls()
{
    db::Query query(m_owner.get());
    query.setSql(QStringLiteral("SELECT resulttype, begindatetime, enddatetime, deptid, machineip,"
                                " apptag FROM test_summary_calls ORDER BY callno"));
    query.open();
    QVector<SummaryCall> calls;
    for (int row = 0; row < query.rowCount(); ++row) {
        SummaryCall call;
        call.resultType = query.value(row, 0).toInt();
        call.beginDate = query.value(row, 1).toDateTime().date();
        call.endDate = query.value(row, 2).toDateTime().date();
        call.deptId = query.value(row, 3).isNull() ? -1 : query.value(row, 3).toInt();
        call.machineIp = query.value(row, 4).toString();
        call.appTag = query.value(row, 5).toInt();
        calls.append(call);
    }
    return calls;
}

QDate SummaryDatabase::dayBeforeBusinessDay()
{
    db::Query query(m_connection.get());
    query.setSql(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - 1"));
    query.open();
    return query.value(0, 0).toDate();
}
