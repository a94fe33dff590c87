#pragma once

#include <QStyledItemDelegate>

namespace grid {

class BandedTableView;

// Cell editors of a banded view by the column's editor kind (spin and calculator edits
// as numeric editors, date edits in the column's date format, text otherwise) and the
// grid lines of the view's GridLines option.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridCellDelegate(QObject* parent = nullptr);

    void setView(BandedTableView* view) { m_view = view; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    BandedTableView* m_view = nullptr;
};

} // namespace grid
