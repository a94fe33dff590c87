/*
 * Holds three database connections and reduces each side of an upload to values a test can
 * compare. A count, a sum and a digest come from one shared SQL expression run on both databases,
 * so equal Figures mean the same records with the same amounts. Other methods bring the venue's
 * queue into a known state, register the venue at the head office, or call the module's own
 * procedures for failures and re-uploads. Each call reads the databases afresh; nothing is cached.
 */
#include "UploadSides.h"

#include <stdexcept>

namespace {

// A query without rows yields an invalid QVariant, which converts to 0 or an empty string; a
// failing statement is left to the connection to report.
QVariant firstValue(db::Connection& connection, const QString& sql, const QVector<QVariant>& params)
{
    return connection.run(sql, params).first().rows.value(0).value(0);
}

// The order must follow the columns of figureText below: count, sum as text, digest. Keeping the
// sum as text avoids rounding in the comparison.
Figures figuresOf(const QVector<QVariant>& row)
{
    return {row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString()};
}

// The figures both sides must agree on, per record.
const char* const figureText =
    "count(*), coalesce(sum(realcommissionmoney), 0)::text,"
    " md5(coalesce(string_agg(concat_ws(':', openbarcheckoutid, businessdate, sellmanagerid,"
    " performancemoney, commissionrate, commissionmoney, realcommissionmoney), ','"
    " ORDER BY openbarcheckoutid), ''))";

} // namespace

UploadSides::UploadSides(const QString& venueOwnerString, const QString& venueModule,
                         const QString& headOfficeOwnerString)
{
    venueOwner.open(venueOwnerString);
    module.open(venueModule);
    // The accountant at the workstation, whose rights the re-upload checks.
    module.setSessionSetting(QStringLiteral("commission.staff_id"), QStringLiteral("2002"));
    headOfficeOwner.open(headOfficeOwnerString);
}

void UploadSides::queueEverything()
{
    venueOwner.run(QStringLiteral(
        "UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 0, attemptcount = 0, failreason = '',"
        " lastattemptat = NULL, uploadedat = NULL"));
}

QString UploadSides::venueCode()
{
    return venueValue(QStringLiteral("SELECT venuecode FROM kq_tbl_venueinfo")).toString();
}

void UploadSides::setVenueCode(const QString& code)
{
    venueOwner.run(QStringLiteral("UPDATE kq_tbl_venueinfo SET venuecode = $1"), {code});
}

void UploadSides::registerVenue(const QString& login, const QVector<int>& unknownManagers)
{
    const QString code = venueCode();
    headOfficeOwner.run(QStringLiteral("CALL headoffice.register_venue($1, $2, $3)"),
                        {code, QStringLiteral("门店") + code, login});
    // Managers are taken from the commission records rather than from the whole staff table, so
    // staff without a record stay unknown to the head office.
    const db::ResultSet managers = venueOwner.run(QStringLiteral(
        "SELECT DISTINCT s.staffid, s.staffname FROM kq_tbl_sellmanagercommissiondetail d"
        " JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid")).first();
    for (const QVector<QVariant>& manager : managers.rows) {
        // Leaving a manager out here gives a test a venue whose records name someone the head
        // office has not been told of.
        if (unknownManagers.contains(manager.at(0).toInt()))
            continue;
        headOfficeOwner.run(QStringLiteral(
            "INSERT INTO headoffice.manager (venuecode, staffid, staffname) VALUES ($1, $2, $3)"),
            {code, manager.at(0), manager.at(1)});
    }
}

qint64 UploadSides::venueCount(int uploadStatus)
{
    return venueValue(QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_commissionupload WHERE uploadstatus = $1"),
                      {uploadStatus})
        .toLongLong();
}

Figures UploadSides::venueApproved()
{
    // An aggregate without GROUP BY returns one row even when no record matches, so taking the
    // first row holds for an empty venue: count 0, sum "0".
    return figuresOf(venueOwner.run(QStringLiteral("SELECT ") + QString::fromLatin1(figureText) +
                                    QStringLiteral(" FROM kq_tbl_sellmanagercommissiondetail WHERE checkstatus = 1"))
                         .first().rows.first());
}

Figures UploadSides::headOfficeHolds()
{
    // The code is read on each call, so after setVenueCode() this looks for records under the new
    // code and no longer sees those under the old one.
    const QString code = venueCode();
    return figuresOf(headOfficeOwner.run(QStringLiteral("SELECT ") + QString::fromLatin1(figureText) +
                                         QStringLiteral(" FROM headoffice.commission WHERE venuecode = $1"),
                                         {code})
                         .first().rows.first());
}

QVector<std::pair<qint64, QString>> UploadSides::failureList()
{
    const QVector<db::ResultSet> results = module.run(QStringLiteral(
        "CALL kq_hv_qmx7_querysellmanagercommisiondetailfal(1, 0, -1, '', NULL, NULL, NULL)"));
    QVector<std::pair<qint64, QString>> list;
    // The list is the second result set of the call. Its columns are then found by name, so the
    // procedure may add or reorder columns without upsetting the tests.
    const db::ResultSet& rows = results.at(1);
    int id = -1;
    int reason = -1;
    for (int i = 0; i < rows.fields.size(); ++i) {
        if (rows.fields.at(i).name.compare(QStringLiteral("openbarcheckoutid"), Qt::CaseInsensitive) == 0)
            id = i;
        if (rows.fields.at(i).name.compare(QStringLiteral("failreason"), Qt::CaseInsensitive) == 0)
            reason = i;
    }
    if (id < 0 || reason < 0)
        throw std::runtime_error("the failure list lacks its columns");
    for (const QVector<QVariant>& row : rows.rows)
        list.append({row.at(id).toLongLong(), row.at(reason).toString()});
    // Sorted by id and then reason, so that a test can compare lists or take the first entry
    // without depending on the procedure's order.
    std::sort(list.begin(), list.end());
    return list;
}

int UploadSides::reupload(const QVector<qint64>& ids)
{
    // The procedure wants a bar after each id, the last one included: 12 and 13 become "12|13|".
    // An empty list becomes an empty text, which it refuses with a non-zero code.
    QString text;
    for (const qint64 id : ids)
        text += QString::number(id) + u'|';
    return module.run(QStringLiteral(
        "CALL kq_hv_qmx7_sellmanagercommissiondetailreupbatch($1, NULL, NULL, NULL)"), {text})
        .first().rows.first().first().toInt();
}

QVariant UploadSides::venueValue(const QString& sql, const QVector<QVariant>& params)
{
    return firstValue(venueOwner, sql, params);
}

QVariant UploadSides::headOfficeValue(const QString& sql, const QVector<QVariant>& params)
{
    return firstValue(headOfficeOwner, sql, params);
}
