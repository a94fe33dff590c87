#include "SummaryDatabase.h"

#include "platform/db/Query.h"
#include "support/TestDatabase.h"

#include <QDateTime>

SummaryDatabase::SummaryDatabase() : m_connection(std::make_unique<db::Connection>())
{
    m_connection->open(testsupport::suiteDatabase().connectionString());
    m_spy = std::make_unique<ProcedureSpy>(*m_connection,
                                           QStringLiteral("kq_hv_qmx7_querysellmanagercommisionsum"));
}

void SummaryDatabase::exec(const QString& sql)
{
    db::Query query(m_connection.get());
    query.setSql(sql);
    query.execSql();
}

void SummaryDatabase::setBehaviour(Behaviour behaviour)
{
    switch (behaviour) {
    case Behaviour::DataCallErrorCode:
        m_spy->setStatements(QString(),
                             QStringLiteral("IF resulttype = 1 THEN errorcode := %1;"
                                            " errormessage := '%2'; exceptmessage := '%3'; END IF;")
                                 .arg(failingErrorCode)
                                 .arg(QString::fromUtf8(failingMessage),
                                      QString::fromUtf8(failingDetail)));
        return;
    case Behaviour::LayoutCallRaises:
        m_spy->setStatements(QStringLiteral("IF resulttype = 0 THEN RAISE EXCEPTION '%1'; END IF;")
                                 .arg(QString::fromUtf8(layoutFailure)));
        return;
    case Behaviour::PassThrough:
        m_spy->setStatements(QString());
        return;
    }
}

QVector<SummaryCall> SummaryDatabase::calls()
{
    QVector<SummaryCall> calls;
    for (const QJsonObject& arguments : m_spy->calls()) {
        SummaryCall call;
        call.resultType = arguments.value(u"resulttype").toInt(-1);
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

QDate SummaryDatabase::dayBeforeBusinessDay()
{
    db::Query query(m_connection.get());
    query.setSql(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - 1"));
    query.open();
    return query.value(0, 0).toDate();
}
