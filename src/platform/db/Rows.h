#pragma once

#include "platform/db/Column.h"
#include "platform/db/Field.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QVariant>
#include <QVector>
#include <iterator>
#include <vector>

namespace db {

// The rows of a result set, held column by column (see Column): what a data set shows
// costs about what its values take, not a QVariant and a row vector each.
//
// Read by row they look as rows of QVariants always did: rows.first().at(0),
// rows[i][j], a loop over the rows, each row convertible to QVector<QVariant>; the
// values are made as they are read. Copies share the columns until one of them is
// written (implicit sharing, as Qt's containers), so that result sets pass through
// lists of results by value at no cost.
class Rows
{
public:
    // One row, read value by value.
    class Row
    {
    public:
        Row(const Rows* rows, int index) : m_rows(rows), m_index(index) {}
        QVariant at(int column) const { return m_rows->value(m_index, column); }
        QVariant operator[](int column) const { return at(column); }
        QVariant value(int column) const
        {
            return column >= 0 && column < size() ? at(column) : QVariant();
        }
        QVariant first() const { return at(0); }
        QVariant front() const { return at(0); }
        int size() const { return m_rows->columnCount(); }
        bool isEmpty() const { return size() == 0; }
        QVector<QVariant> values() const;
        operator QVector<QVariant>() const { return values(); }

    private:
        const Rows* m_rows;
        int m_index;
    };

    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = int;
        using pointer = void;
        using reference = Row;

        Iterator(const Rows* rows, int index) : m_rows(rows), m_index(index) {}
        Row operator*() const { return Row(m_rows, m_index); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        const Rows* m_rows;
        int m_index;
    };

    Rows();
    // Empty rows of these fields' types.
    explicit Rows(const QList<Field>& fields);
    // The given rows of QVariants, column by column.
    static Rows fromValues(const QList<Field>& fields, const QVector<QVector<QVariant>>& rows);

    int size() const { return d->rowCount; }
    int count() const { return d->rowCount; }
    bool isEmpty() const { return d->rowCount == 0; }
    int columnCount() const { return int(d->columns.size()); }

    Row at(int row) const { return Row(this, row); }
    Row operator[](int row) const { return at(row); }
    Row first() const { return at(0); }
    Row front() const { return at(0); }
    Row last() const { return at(size() - 1); }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    QVariant value(int row, int column) const { return d->columns[std::size_t(column)].value(row); }
    // A row's values; none for a row that is not there.
    QVector<QVariant> value(int row) const
    {
        return row >= 0 && row < size() ? at(row).values() : QVector<QVariant>();
    }
    void setValue(int row, int column, const QVariant& value)
    {
        d->columns[std::size_t(column)].set(row, value);
    }
    const Column& column(int index) const { return d->columns[std::size_t(index)]; }
    Column& column(int index) { return d->columns[std::size_t(index)]; }

    // A row of QVariants at the end (missing values are null).
    void appendRow(const QVector<QVariant>& values);
    // Counts one more row once each column has its value appended (the decoder's way).
    void finishRow() { ++d->rowCount; }
    // newOrder[i] is the old row that comes i-th.
    void reorder(const QVector<int>& newOrder);

private:
    struct Data : QSharedData
    {
        std::vector<Column> columns;
        int rowCount = 0;
    };
    QSharedDataPointer<Data> d;
};

} // namespace db
