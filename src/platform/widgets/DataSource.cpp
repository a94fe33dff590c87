/*
 * Passes a data set's signals on to the source's listeners and adds dataChange when the current
 * row's content may have changed: after a reset, a move to another row or a value change in that
 * row. While m_enabled is false, the three handlers pass nothing on.
 */
#include "platform/widgets/DataSource.h"

#include "platform/db/DataSet.h"

namespace widgets {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(db::DataSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(db::DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &db::DataSet::dataReset, this, &DataSource::onReset);
        connect(dataSet, &db::DataSet::currentRowChanged, this, &DataSource::onCurrentRowChanged);
        connect(dataSet, &db::DataSet::valueChanged, this, &DataSource::onValueChanged);
    }
    emit dataSetChanged();
    onReset();
}

void DataSource::onReset()
{
    if (!m_enabled)
        return;
    // Remembered before emitting, so that a following currentRowChanged for the same row is passed
    // on without a second dataChange.
    m_reportedRow = m_dataSet ? m_dataSet->currentRow() : -1;
    emit dataReset();
    emit dataChange();
}

void DataSource::onCurrentRowChanged(int row)
{
    if (!m_enabled)
        return;
    emit currentRowChanged(row);
    if (row == m_reportedRow)
        return;
    m_reportedRow = row;
    emit dataChange();
}

void DataSource::onValueChanged(int row, int field)
{
    if (!m_enabled)
        return;
    emit valueChanged(row, field);
    if (m_dataSet && row == m_dataSet->currentRow())
        emit dataChange();
}

} // namespace widgets
