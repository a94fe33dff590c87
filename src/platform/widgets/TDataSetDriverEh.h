#pragma once

#include "platform/db/DataSet.h"

#include <QObject>
#include <QPointer>

// Feeds an in-memory table from another data set (a query): when the table opens,
// the driver hands it the provider's fields and all its rows.
class TDataSetDriverEh : public QObject
{
    Q_OBJECT

public:
    explicit TDataSetDriverEh(QObject* parent = nullptr);

    void setProviderDataSet(db::DataSet* provider) { m_provider = provider; }
    db::DataSet* providerDataSet() const { return m_provider.data(); }

private:
    QPointer<db::DataSet> m_provider;
};
