#pragma once

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace venuedb {

using Inputs = QVector<std::pair<QString, QVariant>>;

// A stored procedure called the way the module calls one: parameters refreshed from the
// server, inputs set by "@name", the error triple prepared, then opened when the
// procedure returns result sets and executed otherwise.
struct ProcedureCall
{
    std::unique_ptr<db::StoredProc> proc;
    std::vector<std::unique_ptr<db::DataSet>> results;
    db::ProcedureOutcome outcome;

    QVariant output(QStringView name) const { return proc->parameterValue(name); }
    const db::DataSet& result(int index) const { return *results.at(std::size_t(index)); }
};

ProcedureCall callProcedure(db::Connection& connection, const QString& name, const Inputs& inputs);
// The detail report's data call over the business days first to last, every filter "all".
ProcedureCall callDetailQuery(db::Connection& connection, const QString& first,
                              const QString& last);
// The summary report's data call over the business days first to last, every department.
ProcedureCall callSummaryQuery(db::Connection& connection, const QString& first,
                               const QString& last);

// Every fixture class works in its own clone of the demo database, shared by its tests.
// `connection` is the module's login role, as the module connects; fixtures that write
// tables directly (checkouts, settings) use `owner`, the owner of the venue's objects.
class VenueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    ProcedureCall call(const QString& name, const Inputs& inputs)
    {
        return callProcedure(connection, name, inputs);
    }
    // The first result set of a text, sent as the module sends it (T-SQL adapted).
    db::ResultSet rows(const QString& sql, const QVector<QVariant>& params = {});
    // The first column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});
    void exec(const QString& sql, const QVector<QVariant>& params = {});
    // A statement of a fixture, run as the owner.
    void ownerExec(const QString& sql, const QVector<QVariant>& params = {});

    // A checkout of sales manager `manager` on business day `day` with the given
    // drinks, room fee and guests and no lines.
    void addCheckout(qint64 id, const QString& day, int manager, const QString& drinks,
                     const QString& roomFee, int guests);
    // A line of product `materialId`, its price and cost taken from the product.
    void addLine(qint64 checkoutId, int materialId, int quantity);
    // Computes the commission of the day by the detail report's data call.
    void queryDetail(const QString& day);
    // A checksum of every table that commission is computed into, paid from or
    // configured by.
    QString commissionChecksum();
    // The same over the business days first to last.
    void queryDetail(const QString& first, const QString& last);

    // The clone as the module connects to it, for a second workstation.
    static QString moduleConnectionString();
    // The clone as the head-office uploader connects to it.
    static QString uploaderConnectionString();

    // The staff member the module's connection names (commission.staff_id).
    static constexpr int staffId = 2003;

    db::Connection connection;
    db::Connection owner;

private:
    static std::unique_ptr<testsupport::TestDatabase> database;
};

// Field value of a result row by name, whatever the case.
QVariant fieldOf(const db::ResultSet& set, int row, const QString& name);
// True when the value is a number equal to the decimal text ("null" for null).
bool sameNumber(const QVariant& value, const QString& expected);

} // namespace venuedb
