#pragma once

#include <QStringList>

// Maps calculation item names to the database fields behind them. A translation asks
// for all the items of one formula in one call.
class FormulaItemLookup
{
public:
    virtual ~FormulaItemLookup() = default;
    // The field of each name, in the order of the names; an empty text for a name the
    // lookup does not know. Database failures are thrown as db::Error.
    virtual QStringList lookupFields(const QStringList& itemNames) = 0;
};
