#pragma once

// The baseline of the sort benchmarks: a proxy model that orders what a grid shows by
// its values' types, as our grids must: nulls first, decimals and other numbers as
// numbers, texts by the collation of a locale. It does the same work as our sorter and
// gives the same order, the straightforward way (every comparison reads the model).

#include "platform/db/Decimal.h"

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QVariant>

namespace bench {

class TypedOrderProxy : public QSortFilterProxyModel
{
public:
    explicit TypedOrderProxy(const QLocale& locale = QLocale()) : m_collator(locale) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant a = left.data(Qt::EditRole);
        const QVariant b = right.data(Qt::EditRole);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        if (a.userType() == qMetaTypeId<db::Decimal>())
            return a.value<db::Decimal>() < b.value<db::Decimal>();
        if (a.userType() == QMetaType::QString)
            return m_collator.compare(a.toString(), b.toString()) < 0;
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    }

private:
    QCollator m_collator;
};

} // namespace bench
