#pragma once

// The trace of one commission row as the venue database explains it: the checkout and
// its row, its goods lines, calculation items, performance items, corrections and the
// approval with payout and upload, read in one call of the trace procedure; each part as
// the row was computed (and paid) with it, and today's evaluation beside it where that
// differs. It also checks the row's figures against today's: the commodity deduction
// against the deducted lines, the performance against the performance items, and the rate.

#include <QObject>
#include <QString>

namespace db {
class DataSet;
class StoredProc;
} // namespace db

namespace reports {

// Whether a figure of the row agrees with what it is made of today; when not, the text
// gives today's amount and names the change behind it.
struct FigureCheck
{
    bool agrees = true;
    QString text;
};

class CommissionTrace : public QObject
{
    Q_OBJECT

public:
    // The result sets of the trace, in the order the procedure returns them.
    enum Section { Checkout, Lines, CalculationItems, PerformanceItems, Corrections, Approval };
    static constexpr int sectionCount = 6;

    explicit CommissionTrace(QObject* parent = nullptr);

    // Calls the trace procedure for the checkout. A refusal of the database is shown
    // with its message and the result is false (the sections are then empty);
    // exceptions pass on.
    bool Open(const QString& checkoutId);

    db::DataSet& section(Section which) const;
    // A field of the checkout's row, by name.
    QVariant CheckoutValue(QStringView field) const;

    // The deducted lines under today's settings against the row's commodity deduction.
    FigureCheck DeductionCheck() const;
    // The performance items under today's settings against the row's performance.
    FigureCheck PerformanceCheck() const;
    // The rate the row was computed with against the manager's rate of today.
    FigureCheck RateCheck() const;
    // Today's settings cannot be evaluated at all: the database's message, else empty.
    QString SettingsError() const;

private:
    // The database's naming of the change behind a figure; when it names none, why
    // today's settings cannot be evaluated.
    QString ChangeOrSettingsError(QStringView changeField) const;

    db::StoredProc* m_call;
    db::DataSet* m_sections[sectionCount - 1];
};

} // namespace reports
