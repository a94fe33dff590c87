/*
 * Creates the editor for a cell by its column's editor kind, loads the model's edit value into it
 * and writes the result back in the type of the data set's field. The item view calls
 * createEditor, setEditorData and setModelData in that order. While an editor is open, its changes
 * and finally its destruction are reported to the banded view. That view must be set before the
 * delegate is used, since the methods don't check for it. Numeric fields are written from the
 * editor's text, so that no binary rounding gets into the stored decimal.
 */
#include "platform/grid/GridCellDelegate.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/DisplayFormat.h"

#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPainter>

namespace grid {

namespace {

constexpr double editorRange = 1e13;

// Gives the spin box its number of places: 3 for "#,##0.000", 2 for a column without a number
// format.
int decimalsOf(const BandedColumn* column)
{
    const NumberFormat format(column->displayFormat());
    return format.isEmpty() ? 2 : std::max(format.maxDecimals(), 0);
}

// The edited value in the field's own type.
QVariant fieldValueOf(db::FieldType type, const QVariant& edited, int decimals)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::BigInteger:
        // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        return QVariant(qlonglong(std::llround(edited.toDouble())));
    case db::FieldType::Numeric: {
        const auto exact = db::Decimal::parse(QString::number(edited.toDouble(), 'f', decimals));
        return exact ? QVariant::fromValue(*exact) : QVariant();
    }
    case db::FieldType::Float:
        return QVariant(edited.toDouble());
    case db::FieldType::Date:
        // The editor works with date and time together; a date field keeps only the day.
        return QVariant(edited.toDateTime().date());
    default:
        return edited;
    }
}

// The decimal at exactly `decimals` places, as the editor showed it.
db::Decimal withDecimals(const db::Decimal& value, int decimals)
{
    // Rounding drops surplus places and the added zero, "0.00" for 2 decimals, supplies missing
    // ones, so 1.5 becomes 1.50.
    const db::Decimal zero = *db::Decimal::parse(
        decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0"));
    return value.rounded(decimals) + zero;
}

} // namespace

GridCellDelegate::GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    // value() gives null for a column out of range, and the cell then gets no editor.
    BandedColumn* column = m_view->visibleColumns().value(index.column());
    if (!column)
        return nullptr;
    QWidget* editor = nullptr;
    switch (column->editorKind()) {
    case BandedColumn::ekSpinEdit:
    case BandedColumn::ekCalcEdit: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setRange(-editorRange, editorRange);
        spin->setDecimals(decimalsOf(column));
        spin->setButtonSymbols(column->editorKind() == BandedColumn::ekSpinEdit
                                   ? QAbstractSpinBox::UpDownArrows
                                   : QAbstractSpinBox::NoButtons);
        // With the view as context object the connection ends when either the spin box or the view
        // is destroyed, so the lambda does not run with a dangling pointer to one of them.
        connect(spin, &QDoubleSpinBox::valueChanged, m_view,
                [view = m_view, column, spin] { view->notifyEditValueChanged(column, spin); });
        editor = spin;
        break;
    }
    case BandedColumn::ekDateEdit: {
        auto* date = new QDateTimeEdit(parent);
        date->setDisplayFormat(qtDateTimePattern(column->displayFormat()));
        date->setCalendarPopup(true);
        connect(date, &QDateTimeEdit::dateTimeChanged, m_view,
                [view = m_view, column, date] { view->notifyEditValueChanged(column, date); });
        editor = date;
        break;
    }
    case BandedColumn::ekLabel: {
        auto* line = new QLineEdit(parent);
        // textEdited fires for the user's typing only, not for setText.
        connect(line, &QLineEdit::textEdited, m_view,
                [view = m_view, column, line] { view->notifyEditValueChanged(column, line); });
        editor = line;
        break;
    }
    }
    // destroyed is emitted from QObject's destructor, when the widget part is already gone. The
    // pointer passed on can only identify the editor; nothing may be called on it.
    connect(editor, &QObject::destroyed, m_view,
            [view = m_view, editor] { view->notifyEditorClosed(editor); });
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // Loading a value would otherwise fire the change signals connected in createEditor and reach
    // the view as an edit. The earlier blocking state is put back afterwards.
    const bool blocked = editor->blockSignals(true);
    // A value that is not a number shows as 0, and a plain date is loaded as the start of its day.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        spin->setValue(isNumber(value) ? toDecimal(value).toDouble() : 0.0);
    else if (auto* date = qobject_cast<QDateTimeEdit*>(editor))
        date->setDateTime(value.typeId() == QMetaType::QDate ? value.toDate().startOfDay()
                                                             : value.toDateTime());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(value.toString());
    editor->blockSignals(blocked);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    const BandedColumn* column = m_view->visibleColumns().value(index.column());
    db::DataSet* data = m_view->dataSet();
    // Without a data set, a column or a matching field the index is negative and the edit is
    // dropped.
    const int field = data && column ? data->fieldIndex(column->fieldName()) : -1;
    if (field < 0)
        return;
    QVariant edited;
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        edited = spin->value();
    else if (auto* date = qobject_cast<QDateTimeEdit*>(editor))
        edited = date->dateTime();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        edited = line->text();
    const db::FieldType type = data->field(field).type;
    // A numeric field takes the typed text as an exact decimal, not the editor's double.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor);
        spin && type == db::FieldType::Numeric) {
        // cleanText leaves out any prefix, suffix and surrounding blanks. Group separators must go
        // before the decimal point is replaced: where '.' groups digits, "1.234,50" becomes
        // "1234,50" and then "1234.50", while the other order would delete the new point as well.
        QString typed = spin->cleanText();
        typed.remove(spin->locale().groupSeparator());
        typed.replace(spin->locale().decimalPoint(), QStringLiteral("."));
        const auto exact = db::Decimal::parse(typed.trimmed());
        // Text that does not parse leaves the model's value as it was.
        if (exact)
            model->setData(index, QVariant::fromValue(withDecimals(*exact, spin->decimals())),
                           Qt::EditRole);
        return;
    }
    if (qobject_cast<QLineEdit*>(editor) && type == db::FieldType::Numeric) {
        // Typed text keeps the places it was written with, as no column format is applied; text
        // that is not a decimal is discarded and the old value stays.
        const auto exact = db::Decimal::parse(edited.toString().trimmed());
        if (!exact)
            return;
        model->setData(index, QVariant::fromValue(*exact), Qt::EditRole);
        return;
    }
    model->setData(index, fieldValueOf(type, edited, decimalsOf(column)), Qt::EditRole);
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const OptionsView::GridLinesMode lines = m_view->optionsView()->gridLines();
    // Just the two single-direction modes are drawn here, after the base painting so that the
    // cell's background does not cover the line.
    if (lines != OptionsView::glHorizontal && lines != OptionsView::glVertical)
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const QRect r = option.rect;
    if (lines == OptionsView::glHorizontal)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    else
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

} // namespace grid
