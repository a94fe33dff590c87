#pragma once

// The commission computed step by step, as settings and checkouts change, against the
// same computed afresh: the fixture of the tests that compare the two.

#include "VenueTest.h"

#include <QStringList>
#include <functional>

namespace venuedb {

class Recomputation : public VenueTest
{
protected:
    void SetUp() override;

    // Every figure of the range's unapproved rows (the kept sum of item values too, which
    // a later computation starts from), the formula texts they were computed with and
    // their item values, one text.
    QString figures();
    // The range's unapproved rows computed afresh, every one of them.
    void computeAfresh();
    // The transaction of each row's current version, per row of the range.
    QString rowVersions(const QString& condition);
    void changeRate(int staff, const QString& rate);
    // The approval of the rows of the id list ("11|12|"), by the accountant 2002.
    db::ProcedureOutcome approve(const QString& ids);
    // Waits, ten seconds at most, until the server process that `backend` names (0 until
    // it is known) waits for a lock; false when it never did.
    bool waitsForALock(const std::function<int()>& backend);

    // What the computation keeps for the business days from..to, discarded by the owner:
    // every unapproved row kept under them or of their checkouts, and its item values, but
    // for a corrected row its amount and count of corrections, which are no computed figure
    // (that row stays, emptied, under its checkout's day and manager); and the days are to
    // be computed again. Approved rows are what was paid.
    void discardComputedState(const QString& from, const QString& to);
    // The summary of each of the (consecutive) days, read in the order given, of the days
    // together, and the detail of the days together (each row shows its day), as the
    // session gets them: one line per report (its outcome and columns), then one per row
    // with every value, in date order. Each summary is checked against its detail rows
    // (expectSummaryAddsUpItsDetail).
    QStringList reports(db::Connection& session, const QStringList& days);
    // The same reports computed from scratch: in a transaction of the owner that discards
    // the kept state, computes, reads and is rolled back.
    QStringList reportsAfresh(const QStringList& days);
    // The summary of the day as the first report after a change reads it, in the lines of
    // reports(), in a transaction that is rolled back, so that what it computes is left
    // for the reports that follow.
    QStringList firstSummaryOf(const QString& day);
    // Each row of the summary of the days firstDay to lastDay holds the sums of the detail
    // rows of its manager over the same days, and each manager of the detail has a row.
    void expectSummaryAddsUpItsDetail(db::Connection& session, const QString& firstDay,
                                      const QString& lastDay);

    QString first;
    QString last;
};

// Two reports' lines alike; otherwise the lines one has and the other lacks.
void expectSameReports(const QStringList& actual, const QStringList& expected);
// The lines of the day's summary among the lines of reports().
QStringList summaryLines(const QStringList& reportLines, const QString& day);

} // namespace venuedb
