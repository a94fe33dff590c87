#pragma once

#include "platform/db/ResultSet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// Rows of one result set held in memory, with a current row, as the data-aware
// controls expect of a data set. The rows are kept column by column in their types
// (db::Rows); values are read and written as QVariants: an invalid QVariant is
// null (distinct from 0 and from an empty text); integers are int or qlonglong,
// numeric is db::Decimal, float is double, text is QString, date is QDate,
// timestamps are QDateTime, booleans bool.
//
// Controls follow it through its signals. While controls are disabled
// (disableControls, counted) no signal is sent; enabling them again sends one
// dataReset so that every follower redraws once.
class DataSet : public QObject
{
    Q_OBJECT

public:
    explicit DataSet(QObject* parent = nullptr);

    // Replaces the content and opens the data set on its first row.
    void open(ResultSet content);
    void open(QList<Field> fields, const QVector<QVector<QVariant>>& rows);
    // Keeps the fields and forgets the rows; the data set is closed.
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    int fieldCount() const { return int(m_fields.size()); }
    const Field& field(int index) const { return m_fields.at(index); }
    const QList<Field>& fields() const { return m_fields; }
    // Index of the field with this name, whatever its case; -1 when there is none.
    int fieldIndex(QStringView name) const;
    // As fieldIndex, but an unknown name throws db::Error naming the field.
    int requireField(QStringView name) const;

    int rowCount() const { return m_rows.size(); }
    QVariant value(int row, int field) const { return m_rows.value(row, field); }
    void setValue(int row, int field, const QVariant& value);
    QVector<QVariant> row(int index) const { return m_rows.at(index).values(); }
    // The rows in their columns, for reading values in their own types.
    const Rows& rows() const { return m_rows; }

    // The current row: -1 when the data set is closed or empty.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first();
    void prior();
    void next();
    void last();
    // bof: a move before the first row was asked for (or no rows); eof likewise after the last.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Moves to the first row whose field equals the value (compared as the
    // field's type; text exactly). Returns false and stays when none does.
    bool locate(QStringView fieldName, const QVariant& value);

    // Value of a field in the current row; throws db::Error when there is no current
    // row or no such field.
    QVariant fieldValue(QStringView name) const;
    // The same as text ("" for null).
    QString fieldText(QStringView name) const;
    // Sets a field of the current row.
    void setFieldValue(QStringView name, const QVariant& value);

    // Reorders the rows: newOrder[i] is the old index of the row that comes i-th.
    // The current row stays on the same record.
    void reorderRows(const QVector<int>& newOrder);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

signals:
    // The content was replaced, opened, closed or reordered: followers reread everything.
    void dataReset();
    // The current row moved (-1 when there is none).
    void currentRowChanged(int row);
    // One value changed.
    void valueChanged(int row, int field);

private:
    void notifyReset();
    void moveTo(int row);

    QList<Field> m_fields;
    Rows m_rows;
    bool m_open = false;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    int m_disableCount = 0;
    bool m_pendingReset = false;
};

// Compares two values of one field the way a grid sorts them: nulls first, then by
// type (numbers as numbers, decimals exactly, dates as dates, texts by code point).
int compareValues(const QVariant& a, const QVariant& b);

} // namespace db
