/*
 * Presents the data set behind a data source to Qt's views as a flat, read-only table. Columns are
 * given by field name and resolved to field indexes, which every cell access then uses. The
 * source's reset signal resolves the names again inside a model reset, and its value signal is
 * turned into cell updates.
 */
#include "platform/widgets/DataSetModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/DataSource.h"

#include <QDate>
#include <QDateTime>

namespace widgets {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(DataSource* source)
{
    beginResetModel();
    // Drops all connections from the old source, so that its signals no longer reach this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataReset, this, [this] {
            beginResetModel();
            resolveFields();
            endResetModel();
        });
        connect(source, &DataSource::valueChanged, this, &DataSetModel::onValueChanged);
    }
    // Before the reset ends, because views read the model again as soon as it does.
    resolveFields();
    endResetModel();
}

db::DataSet* DataSetModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetModel::setFieldNames(const QStringList& fieldNames)
{
    beginResetModel();
    m_fieldNames = fieldNames;
    resolveFields();
    endResetModel();
}

void DataSetModel::resolveFields()
{
    // Keeps one index per name, with -1 for a name not found or without a data set, so columns and
    // indexes stay aligned: if only the first of two names is found, at field 4, the list is 4,
    // -1.
    m_fieldIndexes.clear();
    const db::DataSet* data = dataSet();
    for (const QString& name : m_fieldNames)
        m_fieldIndexes.append(data ? data->fieldIndex(name) : -1);
}

int DataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fieldIndexes.size() ? m_fieldIndexes.at(column) : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    const db::DataSet* data = dataSet();
    // Cells of a table have no children, so a valid parent has no rows.
    if (parent.isValid() || !data || !data->isOpen())
        return 0;
    return data->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const int field = fieldIndex(index.column());
    const db::DataSet* data = dataSet();
    // An invalid index has column -1 and so no field. The row is checked against the data set as
    // it is now, since a view may still ask for a row that has gone.
    if (field < 0 || !data || index.row() >= data->rowCount())
        return QVariant();
    const QVariant& value = data->value(index.row(), field);
    return role == Qt::EditRole ? value : QVariant(displayText(value));
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString DataSetModel::displayText(const QVariant& value)
{
    // Comes first, so that a null of any type shows as an empty cell.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        break;
    }
    // The type's id is assigned at run time, so it cannot be a case label above.
    if (value.typeId() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>().toString();
    return value.toString();
}

void DataSetModel::onValueChanged(int row, int field)
{
    // Goes through all columns, as the same field may be shown in several; a field without a
    // column emits nothing.
    for (int column = 0; column < m_fieldIndexes.size(); ++column) {
        if (m_fieldIndexes.at(column) == field)
            emit dataChanged(index(row, column), index(row, column));
    }
}

} // namespace widgets
