/*
 * Keeps an in-memory table of rows with one current row, and tells listeners by signals when the
 * content, a value or the position changes. Opening replaces the fields and rows and puts the
 * cursor on the first row; the navigation methods then move it through moveTo(), and access by
 * field name works on that row. An index of -1 means there is no current row. Between
 * disableControls() and the matching enableControls() no signal goes out, and one reset at the end
 * stands for all that happened. compareValues() orders two values of possibly different types, and
 * locate() uses it for matching.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Decimal.h"
#include "platform/db/Error.h"

#include <QDate>
#include <QDateTime>

namespace db {

DataSet::DataSet(QObject* parent) : QObject(parent) { Decimal::registerMetaType(); }

void DataSet::open(QList<Field> fields, const QVector<QVector<QVariant>>& rows)
{
    open(ResultSet{fields, Rows::fromValues(fields, rows)});
}

void DataSet::open(ResultSet content)
{
    m_fields = std::move(content.fields);
    m_rows = std::move(content.rows);
    m_open = true;
    // An empty result has no current row and is at both ends at once, so a loop that runs until
    // m_eof does not start.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    notifyReset();
}

void DataSet::close()
{
    if (!m_open && m_rows.isEmpty())
        return;
    // The fields outlive the rows, so names still resolve after closing, while reading a value
    // throws because there is no current row.
    m_rows = Rows(m_fields);
    m_open = false;
    m_current = -1;
    m_bof = m_eof = true;
    notifyReset();
}

int DataSet::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (QStringView(m_fields.at(i).name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DataSet::requireField(QStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("字段不存在: %1").arg(name));
    return index;
}

void DataSet::setValue(int row, int field, const QVariant& value)
{
    m_rows.setValue(row, field, value);
    if (!controlsDisabled())
        emit valueChanged(row, field);
}

void DataSet::moveTo(int row)
{
    // Staying on the same row emits nothing.
    if (row == m_current)
        return;
    m_current = row;
    if (!controlsDisabled())
        emit currentRowChanged(m_current);
}

void DataSet::setCurrentRow(int row)
{
    // std::clamp needs a lower bound not above the upper one, which an empty set (0 and -1) would
    // break.
    if (m_rows.isEmpty())
        return;
    row = std::clamp(row, 0, rowCount() - 1);
    // Both flags are cleared even when the target is the first or last row; with 5 rows, asking
    // for 9 lands on 4 with m_eof false.
    m_bof = m_eof = false;
    moveTo(row);
}

void DataSet::first()
{
    m_bof = true;
    m_eof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        moveTo(0);
}

void DataSet::last()
{
    m_eof = true;
    m_bof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        moveTo(rowCount() - 1);
}

void DataSet::next()
{
    // The end is reached only by stepping past the last row: with 3 rows, a call on row 2 stays
    // there and sets m_eof, so a loop has handled row 2 before it stops.
    if (m_rows.isEmpty() || m_current >= rowCount() - 1) {
        m_eof = true;
        return;
    }
    // The flags are set before the move, so a slot called by the signal already sees them.
    m_bof = false;
    m_eof = false;
    moveTo(m_current + 1);
}

void DataSet::prior()
{
    if (m_rows.isEmpty() || m_current <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    m_eof = false;
    moveTo(m_current - 1);
}

// Stops at the first match from the top. Null matches nothing, not even null, and a miss leaves
// the cursor and flags alone.
bool DataSet::locate(QStringView fieldName, const QVariant& value)
{
    const int field = requireField(fieldName);
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant candidate = m_rows.value(row, field);
        if (!candidate.isNull() && !value.isNull() && compareValues(candidate, value) == 0) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

QVariant DataSet::fieldValue(QStringView name) const
{
    const int field = requireField(name);
    if (m_current < 0)
        throw Error(QStringLiteral("数据集没有当前记录: %1").arg(name));
    return m_rows.value(m_current, field);
}

QString DataSet::fieldText(QStringView name) const
{
    const QVariant value = fieldValue(name);
    return value.isNull() ? QString() : value.toString();
}

void DataSet::setFieldValue(QStringView name, const QVariant& value)
{
    const int field = requireField(name);
    if (m_current < 0)
        throw Error(QStringLiteral("数据集没有当前记录: %1").arg(name));
    setValue(m_current, field, value);
}

// Each entry is the old index of the row that goes to that position, so the cursor follows its
// row: with current row 2 and the order {2, 0, 1} it becomes 0.
void DataSet::reorderRows(const QVector<int>& newOrder)
{
    Q_ASSERT(newOrder.size() == m_rows.size());
    int current = -1;
    for (int i = 0; i < newOrder.size(); ++i) {
        if (newOrder.at(i) == m_current)
            current = i;
    }
    m_rows.reorder(newOrder);
    m_current = current;
    notifyReset();
}

void DataSet::disableControls() { ++m_disableCount; }

// Calls nest, and only the outermost one sends the reset; a surplus call is ignored, so the count
// cannot go below zero.
void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notifyReset();
}

void DataSet::notifyReset()
{
    if (controlsDisabled())
        return;
    emit dataReset();
    emit currentRowChanged(m_current);
}

namespace {

bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

template <typename T> int threeWay(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

// Nulls sort before other values and equal each other. The numeric cases go from exact to inexact;
// pairs that fit no case compare as text, where "10" comes before "9".
int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return threeWay(!a.isNull(), !b.isNull());
    const int decimalType = qMetaTypeId<Decimal>();
    if (a.typeId() == decimalType || b.typeId() == decimalType) {
        const auto toDecimal = [decimalType](const QVariant& v) -> Decimal {
            if (v.typeId() == decimalType)
                return v.value<Decimal>();
            // Going through double would round whole numbers beyond 2^53.
            if (isWholeNumber(v))
                return Decimal::fromInteger(v.toLongLong());
            return Decimal::fromDouble(v.toDouble());
        };
        return toDecimal(a).compare(toDecimal(b));
    }
    if (isWholeNumber(a) && isWholeNumber(b))
        return threeWay(a.toLongLong(), b.toLongLong());
    if ((isWholeNumber(a) || a.typeId() == QMetaType::Double) &&
        (isWholeNumber(b) || b.typeId() == QMetaType::Double))
        return threeWay(a.toDouble(), b.toDouble());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return threeWay(a.toDateTime(), b.toDateTime());
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return threeWay(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return threeWay(a.toBool(), b.toBool());
    return threeWay(a.toString(), b.toString());
}

} // namespace db
