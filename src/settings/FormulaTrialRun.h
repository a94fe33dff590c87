#pragma once

// The trial run of an edited performance formula: one call of the venue database's
// trial procedure, which evaluates the formula beside the item's stored one over the
// checkouts of a range of business days and stores nothing.

#include "platform/db/StoredProc.h"

#include <QDate>
#include <QString>

// What is tried: the performance item, the edited formula as the user reads it and its
// executable text, and the business days to evaluate it over.
struct FormulaTrial
{
    int itemId = -1;
    QString itemName;
    QString displayFormula;
    QString executableFormula;
};

// Calls the trial procedure on `proc` (its connection as given by the form) and opens
// `proc` on the rows per sales manager and the total row. One round trip once the
// procedure's parameters are known to the connection. The procedure's refusal comes
// back as the outcome, with no rows.
db::ProcedureOutcome RunFormulaTrial(db::StoredProc& proc, const FormulaTrial& trial,
                                     const QDate& firstDay, const QDate& lastDay);
