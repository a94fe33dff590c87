/*
 * Turns the raw answer rows into one outcome per record, or into a single text saying why the
 * answer cannot be used. Rows are matched to the batch by id, so they may come in any order while
 * the outcomes keep the batch's order. Each failed check returns a fresh result, so outcomes
 * gathered up to then are dropped.
 */
#include "uploader/HeadOfficeAnswer.h"

#include "uploader/FailureReasons.h"

#include <QHash>

namespace uploader {
namespace {

// A piece of the answer quoted in a reason, short whatever the head office sent.
QString excerpt(const QString& text)
{
    return text.size() <= 20 ? text : text.left(20) + u'…';
}

CheckedAnswer malformed(const QString& what)
{
    CheckedAnswer answer;
    answer.malformed = what;
    return answer;
}

} // namespace

CheckedAnswer checkAnswer(const QVector<qint64>& batchIds, const db::ResultSet& answer)
{
    // Checked first because the loop below reads columns 0 to 2 of each row without further tests.
    if (answer.fields.size() != 3)
        return malformed(QStringLiteral("回执应有3列，收到%1列").arg(answer.fields.size()));
    if (answer.rows.size() > batchIds.size())
        return malformed(QStringLiteral("回执的记录多于本批的%1条").arg(batchIds.size()));
    QHash<qint64, qsizetype> positions;
    positions.reserve(batchIds.size());
    for (qsizetype i = 0; i < batchIds.size(); ++i)
        positions.insert(batchIds.at(i), i);

    CheckedAnswer checked;
    checked.outcomes.resize(batchIds.size());
    QVector<bool> answered(batchIds.size(), false);
    for (const QVector<QVariant>& row : answer.rows) {
        const QString idText = row.at(0).toString();
        bool isNumber = false;
        const qint64 id = idText.toLongLong(&isNumber);
        if (!isNumber)
            return malformed(QStringLiteral("记录编号“%1”不是数字").arg(excerpt(idText)));
        const auto position = positions.constFind(id);
        if (position == positions.constEnd())
            return malformed(QStringLiteral("回执含本批以外的记录%1").arg(id));
        if (answered.at(*position))
            return malformed(QStringLiteral("回执中记录%1出现多次").arg(id));
        answered[*position] = true;

        const QString outcome = row.at(1).toString();
        const QString reason = row.at(2).toString();
        RecordOutcome& recorded = checked.outcomes[*position];
        recorded.id = id;
        // A held record counts as uploaded too, so held is a part of the uploaded records and not
        // a group beside them.
        if (outcome == u"stored" || outcome == u"held") {
            recorded.uploaded = true;
            checked.held += outcome == u"held";
        } else if (outcome == u"refused") {
            if (reason.trimmed().isEmpty())
                return malformed(QStringLiteral("总部拒收记录%1但未说明原因").arg(id));
            // The query cuts reasons at 401 characters, one over the limit, so an overlong reason
            // fails here instead of being shown cut short.
            if (reason.size() > reasons::refusalLimit)
                return malformed(
                    QStringLiteral("记录%1的拒收原因超过%2字").arg(id).arg(reasons::refusalLimit));
            recorded.reason = reasons::refused(reason);
            ++checked.refused;
        } else {
            return malformed(
                QStringLiteral("记录%1的结果“%2”无法识别").arg(id).arg(excerpt(outcome)));
        }
    }
    // Strange and repeated ids are ruled out by now, leaving only gaps: for batch 5, 6, 7 with
    // answers for 7 and 5, missing is 1 and first is 6.
    const qsizetype missing = answered.count(false);
    if (missing > 0) {
        const qint64 first = batchIds.at(answered.indexOf(false));
        return malformed(missing == 1 ? QStringLiteral("回执缺少记录%1").arg(first)
                                      : QStringLiteral("回执缺少记录%1等%2条").arg(first).arg(missing));
    }
    return checked;
}

} // namespace uploader
