#pragma once

#include <QObject>
#include <QPointer>

namespace db {
class DataSet;
} // namespace db

namespace widgets {

// Links data-aware controls to a data set. It follows the data set and reports every
// change that a bound control must show as dataChange() (the system's OnDataChange):
// the content was replaced, opened, closed or reordered, the current row moved, or a
// value of the current row changed. A disabled source reports nothing. One change is
// one report: the row that a data set names along with its reset, or a move to the row
// just reported, is no second change.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    DataSource(db::DataSet* dataSet, QObject* parent = nullptr);

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_dataSet.data(); }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

signals:
    // OnDataChange.
    void dataChange();
    // Finer signals for the controls: everything to reread, the current row moved,
    // one value changed.
    void dataReset();
    void currentRowChanged(int row);
    void valueChanged(int row, int field);
    // Another data set (or none) is now followed.
    void dataSetChanged();

private:
    void onReset();
    void onCurrentRowChanged(int row);
    void onValueChanged(int row, int field);

    QPointer<db::DataSet> m_dataSet;
    bool m_enabled = true;
    // The current row at the last report of a change.
    int m_reportedRow = -1;
};

} // namespace widgets
