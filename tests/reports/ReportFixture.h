#pragma once

// A report of the module opened through its export in a host window on the suite's
// venue database, its messages answered and recorded, and the grid driven as a user
// drives it: rows clicked (with Ctrl to add them to the selection), amounts typed into
// a cell and committed with a key.

#include "MessageRecorder.h"
#include "ReportDatabase.h"
#include "ReportHost.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QDialog;
class TcxGrid;

namespace db {
class DataSet;
class Decimal;
} // namespace db
namespace grid {
class BandedColumn;
class BandedTableView;
} // namespace grid
namespace print {
class ComponentPrinter;
} // namespace print

class ReportFixture : public ::testing::Test
{
protected:
    // One database for the suite.
    static ReportDatabase& database();

    void SetUp() override;
    void TearDown() override;

    // A dialog of the module other than a message box comes up: `handler` drives it.
    void onDialog(std::function<void(QDialog&)> handler);
    // From now on the print preview prints `printer` into `pdf` (counted in `previews`),
    // and the export's file chooser takes `sheet`.
    void answerPrintAndExport(print::ComponentPrinter* printer, const QString& pdf,
                              const QString& sheet, int& previews);

    // The grid, its view and data set of a report or dialog (its top-level widget).
    struct Grid
    {
        TcxGrid* grid = nullptr;
        grid::BandedTableView* view = nullptr;
        db::DataSet* data() const;
        grid::BandedColumn* column(const char* fieldName) const;
        QVariant field(int row, const char* fieldName) const;
        // The first row, not among `skipped`, that `wanted` takes.
        int rowWhere(const std::function<bool(int row)>& wanted,
                     const QList<int>& skipped = {}) const;
        // A left click on the row's cell of that field; Ctrl adds it to the selection.
        void clickRow(int row, const char* fieldName, Qt::KeyboardModifiers keys = {}) const;
        // A left click on the row's number in the indicator.
        void clickRowNumber(int row, Qt::KeyboardModifiers keys = {}) const;
        // Opens the cell's editor with F2, types the text over its value and commits
        // with the key.
        void typeIntoCell(int row, const char* fieldName, const QString& text,
                          Qt::Key commitKey = Qt::Key_Return) const;
    };
    static Grid gridOf(QWidget* form, const char* gridName, const char* viewName);

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<ReportHost> host;
    QTemporaryDir baseDir;
    QDate yesterday;

private:
    std::function<void(QDialog&)> m_dialogHandler;
};

db::Decimal exactDecimal(const QVariant& value);

// What a tool (pdftotext, unzip) writes to its standard output.
QString toolOutput(const QString& program, const QStringList& arguments);

namespace db {
void PrintTo(const Decimal& value, std::ostream* out);
} // namespace db

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out);
