/*
 * Adapts a banded view to Qt's table model interface. The model stores only the view pointer: row
 * kinds, texts, values and editability are asked of the view at each call, so after a change there
 * resetAll or rowChanged has to tell the attached Qt views to read again. Reads split by row kind,
 * with data rows handled in dataRowData. Edits must get past flags and the view's acceptEdit
 * before they are written to the data set.
 */
#include "platform/grid/BandedViewModel.h"

#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace grid {

using RowKind = DataController::RowKind;

BandedViewModel::BandedViewModel(BandedTableView* view) : QAbstractTableModel(view), m_view(view) {}

int BandedViewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no children; Qt expects 0 for it in a table model.
    return parent.isValid() ? 0 : m_view->rowCount();
}

int BandedViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_view->visibleColumns().size());
}

QVariant BandedViewModel::dataRowData(int row, int column, int role) const
{
    const BandedColumn* col = m_view->visibleColumns().at(column);
    switch (role) {
    case Qt::DisplayRole:
        return m_view->displayText(row, col);
    case Qt::EditRole:
        return m_view->value(row, col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col->cellAlignment());
    default:
        return QVariant();
    }
}

QVariant BandedViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_view->rowCount() ||
        index.column() >= int(m_view->visibleColumns().size()))
        return QVariant();
    const int row = index.row();
    const RowKind kind = m_view->rowKind(row);
    // Answered before the split by kind, so data rows report their kind too.
    if (role == RowKindRole)
        return int(kind);
    if (kind == RowKind::Data)
        return dataRowData(row, index.column(), role);
    const BandedColumn* col = m_view->visibleColumns().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A group row carries its text in column 0 only; its other cells are empty.
        if (kind == RowKind::Group)
            return index.column() == 0 ? m_view->groupRowText(row) : QString();
        return m_view->groupFooterText(row, col);
    case Qt::TextAlignmentRole:
        return kind == RowKind::Group ? QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant::fromValue(col->cellAlignment());
    case Qt::FontRole: {
        QFont font = QApplication::font();
        font.setBold(kind == RowKind::Group);
        return font;
    }
    case Qt::BackgroundRole:
        return QApplication::palette().color(kind == RowKind::Group ? QPalette::AlternateBase
                                                                    : QPalette::Button);
    default:
        return QVariant();
    }
}

bool BandedViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags gives no editable bit for an invalid index, a group row or a group footer, so past
    // this check the index is a cell of a data row.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int record = m_view->recordOfRow(index.row());
    const BandedColumn* col = m_view->visibleColumns().at(index.column());
    db::DataSet* data = m_view->dataSet();
    // Without a data set the field stays -1, and the check below returns before the pointer is
    // used. acceptEdit comes last there, so it is asked only about an existing record and field.
    const int field = data ? data->fieldIndex(col->fieldName()) : -1;
    if (record < 0 || field < 0 || !m_view->acceptEdit(col, record, value))
        return false;
    data->setValue(record, field, value);
    return true;
}

Qt::ItemFlags BandedViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    if (m_view->rowKind(index.row()) != RowKind::Data)
        return result;
    result |= Qt::ItemIsSelectable;
    if (m_view->isColumnEditable(m_view->visibleColumns().at(index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant BandedViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= int(m_view->visibleColumns().size()))
        return QVariant();
    return m_view->visibleColumns().at(section)->caption();
}

void BandedViewModel::resetAll()
{
    // Nothing is swapped between the two calls because the model holds no rows of its own.
    beginResetModel();
    endResetModel();
}

void BandedViewModel::rowChanged(int row)
{
    // Without columns the last index would be column -1, which is invalid.
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace grid
