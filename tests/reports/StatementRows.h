/*
 * Turns short literal records into open db::DataSet tables, so that statement code can run on
 * known rows without a database. Amounts are written as text and parsed to db::Decimal, which
 * keeps them exact. The detail rows are the source of two tables: openDetail writes them out one
 * by one and openSummary adds the same rows up per manager, so both must be given the same list to
 * agree. Staff ids tie managers, summary and detail together, and checkout ids tie corrections to
 * detail rows. In each table the values of a row stand in the order of the field list passed to
 * open.
 */
#pragma once

// The result sets of the statement procedure written out as small tables, for the tests of
// the statement builder and of its printout and workbook.

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "reports/CommissionStatement.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace statementtest {

// The parse result is dereferenced without a check, so the text must be a number that
// db::Decimal::parse accepts, such as "66.43".
inline QVariant money(const char* text)
{
    return QVariant::fromValue(*db::Decimal::parse(QString::fromLatin1(text)));
}

// The same parse as money(), but left as a Decimal so that openSummary can add it up; the same
// demand on the text holds.
inline db::Decimal decimal(const char* text)
{
    return *db::Decimal::parse(QString::fromLatin1(text));
}

// The texts are plain pointers read when openManagers runs; the name is decoded as UTF-8 and the
// two amounts must be decimal texts.
struct Manager
{
    int staffId;
    const char* name;
    const char* paid;
    int paidCount;
    const char* queued;
    int queuedCount;
};

// One checkout of one manager. The pointers own nothing, so computed texts must be kept alive by
// the caller until openDetail and openSummary have both read them.
struct DetailRow
{
    int staffId;
    qlonglong checkoutId;
    int day; // of the month of the fixture's period
    // Serves as the consumed and as the received amount, so the fixture has no checkout on which
    // the two differ.
    const char* consume;
    const char* deduction;
    const char* performance;
    const char* rate; // nullptr: no rate
    const char* commission;
    const char* real;
    // 1 means approved; other values are shown as not approved and summed as unchecked.
    int status;
};

// One change of a checkout's commission; checkoutId must be that of a detail row for the change to
// belong to a line.
struct Correction
{
    qlonglong checkoutId;
    const char* oldMoney;
    const char* newMoney;
    const char* who;
};

// The fixture's month has 31 days, so day runs from 1 to 31; outside that range QDate is invalid.
inline QDate fixtureDay(int day)
{
    return QDate(2026, 3, day);
}

// The id is appended unpadded to a fixed prefix, so 1007 gives a voucher ending in 1007 and
// different ids never share one.
inline QString voucherOf(qlonglong checkoutId)
{
    return QStringLiteral("KT2026030%1").arg(checkoutId);
}

// The staff code is derived from the id, 1001 giving XS1001, while department and venue are the
// same for each manager.
inline void openManagers(db::DataSet& rows, const QList<Manager>& managers)
{
    QVector<QVector<QVariant>> values;
    for (const Manager& m : managers)
        values.append({m.staffId, QStringLiteral("XS%1").arg(m.staffId), QString::fromUtf8(m.name),
                       QStringLiteral("销售一部"), QStringLiteral("星河酒吧（测试店）"), m.paidCount,
                       money(m.paid), m.queuedCount, money(m.queued)});
    // Fields are matched to the values above by position: a column added or moved here needs the
    // same change there. Text columns name no type.
    rows.open({{QStringLiteral("StaffID"), db::FieldType::Integer},
               {QStringLiteral("StaffCode")},
               {QStringLiteral("StaffName")},
               {QStringLiteral("DeptName")},
               {QStringLiteral("VenueName")},
               {QStringLiteral("PaidCount"), db::FieldType::BigInteger},
               {QStringLiteral("PaidMoney"), db::FieldType::Numeric},
               {QStringLiteral("QueuedCount"), db::FieldType::BigInteger},
               {QStringLiteral("QueuedMoney"), db::FieldType::Numeric}},
              std::move(values));
}

inline void openDetail(db::DataSet& rows, const QList<DetailRow>& detail)
{
    QVector<QVector<QVariant>> values;
    // The room is "A" and the id's last digit, so 1007 sits in A7 and rooms repeat every ten ids.
    // A null rate becomes an empty QVariant, which keeps "no rate" apart from a rate of zero.
    for (const DetailRow& r : detail)
        values.append({r.staffId, r.checkoutId, voucherOf(r.checkoutId), fixtureDay(r.day),
                       QStringLiteral("A%1").arg(r.checkoutId % 10), money(r.consume),
                       money(r.consume), money(r.deduction), money(r.performance),
                       r.rate ? money(r.rate) : QVariant(), money(r.commission), money(r.real),
                       r.status,
                       r.status == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核")});
    rows.open({{QStringLiteral("StaffID"), db::FieldType::Integer},
               {QStringLiteral("OpenBarCheckoutID"), db::FieldType::BigInteger},
               {QStringLiteral("OpenBarCheckoutVoucher")},
               {QStringLiteral("BusinessDate"), db::FieldType::Date},
               {QStringLiteral("RoomName")},
               {QStringLiteral("ConsumeMoney"), db::FieldType::Numeric},
               {QStringLiteral("ReceivedMoney"), db::FieldType::Numeric},
               {QStringLiteral("WineCommisionMoney"), db::FieldType::Numeric},
               {QStringLiteral("PerformanceMoney"), db::FieldType::Numeric},
               {QStringLiteral("CommissionRate"), db::FieldType::Numeric},
               {QStringLiteral("CommissionMoney"), db::FieldType::Numeric},
               {QStringLiteral("RealCommissionMoney"), db::FieldType::Numeric},
               {QStringLiteral("CheckStatus"), db::FieldType::Integer},
               {QStringLiteral("CheckStatusName")}},
              std::move(values));
}

// Changes are stamped one minute apart from 10:00 in list order, which gives them a definite
// sequence. The minute must stay below 60, so a list holds at most 60 corrections.
inline void openCorrections(db::DataSet& rows, const QList<Correction>& corrections)
{
    QVector<QVector<QVariant>> values;
    int minute = 0;
    for (const Correction& c : corrections)
        values.append({c.checkoutId, money(c.oldMoney), money(c.newMoney),
                       QDateTime(QDate(2026, 3, 20), QTime(10, minute++)),
                       QStringLiteral("192.168.1.21"), QString::fromUtf8(c.who)});
    rows.open({{QStringLiteral("OpenBarCheckoutID"), db::FieldType::BigInteger},
               {QStringLiteral("OldMoney"), db::FieldType::Numeric},
               {QStringLiteral("NewMoney"), db::FieldType::Numeric},
               {QStringLiteral("ChangedAt"), db::FieldType::DateTime},
               {QStringLiteral("MachineIp")},
               {QStringLiteral("ChangeStaffName")}},
              std::move(values));
}

// The summary rows that the detail rows add up to, per manager of `managers`; `rate` is
// each one's rate text.
inline void openSummary(db::DataSet& rows, const QList<DetailRow>& detail,
                        const QList<std::pair<int, const char*>>& managers)
{
    QVector<QVector<QVariant>> values;
    // A manager without detail rows still gets a summary row, with a count of 0.
    for (const auto& [staff, rate] : managers) {
        db::Decimal consume, deduction, performance, commission, real, checked, unchecked;
        int count = 0;
        for (const DetailRow& r : detail) {
            if (r.staffId != staff)
                continue;
            ++count;
            consume += decimal(r.consume);
            deduction += decimal(r.deduction);
            performance += decimal(r.performance);
            commission += decimal(r.commission);
            // The real commission enters the total and exactly one of checked or unchecked, so
            // those two always add up to it.
            real += decimal(r.real);
            (r.status == 1 ? checked : unchecked) += decimal(r.real);
        }
        const auto v = [](const db::Decimal& d) { return QVariant::fromValue(d); };
        values.append({staff, count, v(consume), v(consume), v(deduction), v(performance),
                       QString::fromUtf8(rate), v(commission), v(real), v(checked), v(unchecked)});
    }
    // The rate is a text column here, unlike the Numeric one of openDetail.
    rows.open({{QStringLiteral("StaffID"), db::FieldType::Integer},
               {QStringLiteral("CheckoutCount"), db::FieldType::BigInteger},
               {QStringLiteral("ConsumeMoney"), db::FieldType::Numeric},
               {QStringLiteral("ReceivedMoney"), db::FieldType::Numeric},
               {QStringLiteral("WineCommisionMoney"), db::FieldType::Numeric},
               {QStringLiteral("PerformanceMoney"), db::FieldType::Numeric},
               {QStringLiteral("CommissionRate")},
               {QStringLiteral("CommissionMoney"), db::FieldType::Numeric},
               {QStringLiteral("RealCommissionMoney"), db::FieldType::Numeric},
               {QStringLiteral("CheckedMoney"), db::FieldType::Numeric},
               {QStringLiteral("UncheckedMoney"), db::FieldType::Numeric}},
              std::move(values));
}

} // namespace statementtest
