#pragma once

#include <QAbstractTableModel>

namespace grid {

class BandedTableView;

// Item model of a banded view for a QTableView: one row per display row of the view
// (data rows, group rows, group footers), one column per visible column.
class BandedViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Role of the display row's kind (DataController::RowKind as int).
    static constexpr int RowKindRole = Qt::UserRole + 1;

    explicit BandedViewModel(BandedTableView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void resetAll();
    void rowChanged(int row);

private:
    QVariant dataRowData(int row, int column, int role) const;

    BandedTableView* m_view;
};

} // namespace grid
