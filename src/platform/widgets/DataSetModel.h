#pragma once

#include "platform/widgets/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

namespace db {
class DataSet;
} // namespace db

namespace widgets {

// A table model over the data set of a data source, one model column per grid
// column (a field name; an unknown name shows empty cells). It keeps no copy of the
// rows: data() reads the data set, so a grid bound to many rows builds nothing per
// row. A reset, reorder or reopen of the data set resets the model; a value change
// updates its cell.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source.data(); }
    db::DataSet* dataSet() const;

    void setFieldNames(const QStringList& fieldNames);
    // The data set's field index of a model column, -1 when it has none.
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the value as text (decimals exact, dates as yyyy-MM-dd); EditRole:
    // the value itself.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a grid shows for a value.
    static QString displayText(const QVariant& value);

private:
    void resolveFields();
    void onValueChanged(int row, int field);

    QPointer<DataSource> m_source;
    QStringList m_fieldNames;
    QVector<int> m_fieldIndexes;
};

} // namespace widgets
