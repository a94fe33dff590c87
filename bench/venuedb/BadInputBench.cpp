// How the venue database answers input as large as a client can send, on the module's
// login role: the formula check of a formula ten times longer against that of the
// shorter one, per character (1 when the time grows with the length and no more), and
// the approval of a 10 MB id list against a plain parse of the same list by the server.

#include "platform/db/Connection.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 21;

// A valid performance formula of about `length` characters: items, numbers, brackets and
// divisions, the kinds of token the check reads.
QString formulaOf(int length)
{
    const QString unit = QStringLiteral("([RoomFee]+12.5)/[GuestCount]*0.3+");
    return unit.repeated(length / int(unit.size())) + QStringLiteral("1");
}

qint64 checkTime(db::Connection& connection, const QString& formula)
{
    const QString sql = QStringLiteral(
        "SELECT errormessage IS NULL FROM kq_fn_qmx7_translateformula($1, 'checkout')");
    if (!connection.run(sql, {formula}).first().rows.first().first().toBool())
        throw std::runtime_error("the benchmark's formula does not pass the check");
    QVector<qint64> times;
    for (int round = 0; round < rounds; ++round)
        times.append(nanosecondsOf([&] { connection.run(sql, {formula}); }));
    return median(times);
}

double perCharacterGrowth(db::Connection& connection)
{
    const QString shorter = formulaOf(390);
    const QString longer = formulaOf(3990);
    const double shorterPerCharacter = double(checkTime(connection, shorter)) / shorter.size();
    const double longerPerCharacter = double(checkTime(connection, longer)) / longer.size();
    return longerPerCharacter / shorterPerCharacter;
}

double idListRatio(db::Connection& connection)
{
    const QString ids = QStringLiteral("1|").repeated(5'000'000);
    const QString approval = QStringLiteral(
        "CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch($1, 2002, NULL, NULL, NULL)");
    const QString parse =
        QStringLiteral("SELECT count(*) FROM unnest(string_to_array(left($1, -1), '|')::bigint[])");
    QVector<qint64> approvalTimes;
    QVector<qint64> parseTimes;
    for (int round = 0; round < 5; ++round) {
        approvalTimes.append(nanosecondsOf([&] { connection.run(approval, {ids}); }));
        parseTimes.append(nanosecondsOf([&] { connection.run(parse, {ids}); }));
    }
    return double(median(approvalTimes)) / double(median(parseTimes));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        testsupport::TestDatabase database;
        db::Connection connection;
        connection.open(database.connectionString());
        std::printf("venuedb.formula_check_growth_ratio: %.3f\n", perCharacterGrowth(connection));
        std::printf("venuedb.id_list_10mb_ratio: %.3f\n", idListRatio(connection));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench venuedb: %s\n", error.what());
        return 1;
    }
}
