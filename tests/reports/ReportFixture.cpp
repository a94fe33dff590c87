/*
 * Drives report forms in tests as a user would, with simulated clicks and keys, and supplies the
 * helpers for checking the result. SetUp builds the message recorder, then the host on the shared
 * database; a test installs its dialog handler, finds a grid with gridOf and works through the
 * returned Grid. Rows passed to Grid are view rows, translated to data records only when a field
 * is read.
 */
#include "ReportFixture.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/IndicatorHeader.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTest>

ReportDatabase& ReportFixture::database()
{
    // Created on first use and shared by every later test in the process, so its connections and
    // spies outlive a single fixture.
    static ReportDatabase suite;
    return suite;
}

void ReportFixture::SetUp()
{
    REQUIRE_TEST_DATABASE();
    // The handler is looked up when a dialog appears, so a test may call onDialog at any time
    // after SetUp.
    messages = std::make_unique<MessageRecorder>([this](QDialog& dialog) {
        if (m_dialogHandler)
            m_dialogHandler(dialog);
    });
    host = std::make_unique<ReportHost>(database().connection(), baseDir.path() + u'/');
    yesterday = database().dayBeforeBusinessDay();
}

void ReportFixture::TearDown()
{
    // The host goes first, so that a message shown while it closes still finds the recorder.
    host.reset();
    messages.reset();
}

void ReportFixture::onDialog(std::function<void(QDialog&)> handler)
{
    m_dialogHandler = std::move(handler);
}

void ReportFixture::answerPrintAndExport(print::ComponentPrinter* printer, const QString& pdf,
                                         const QString& sheet, int& previews)
{
    // The paths are copied, but printer and previews are not: both must stay alive until the last
    // dialog is answered. This replaces any handler set before.
    onDialog([printer, pdf, sheet, &previews](QDialog& shown) {
        if (qobject_cast<QPrintPreviewDialog*>(&shown) != nullptr) {
            ++previews;
            printer->printToPdf(pdf);
        } else if (auto* chooser = qobject_cast<QFileDialog*>(&shown)) {
            chooser->selectFile(sheet);
            shown.accept();
        }
    });
}

ReportFixture::Grid ReportFixture::gridOf(QWidget* form, const char* gridName, const char* viewName)
{
    // Without a form both pointers keep their defaults; otherwise either is null when no child has
    // that name and type.
    Grid found;
    if (form == nullptr)
        return found;
    found.grid = form->findChild<TcxGrid*>(QString::fromUtf8(gridName));
    found.view = form->findChild<grid::BandedTableView*>(QString::fromUtf8(viewName));
    return found;
}

db::DataSet* ReportFixture::Grid::data() const
{
    return view->dataSet();
}

grid::BandedColumn* ReportFixture::Grid::column(const char* fieldName) const
{
    return view->columnByName(QStringLiteral("cxgcol") + QString::fromUtf8(fieldName));
}

QVariant ReportFixture::Grid::field(int row, const char* fieldName) const
{
    // Sorting or filtering can make the view row differ from the record number, hence the
    // translation.
    return data()->value(view->recordOfRow(row),
                         data()->requireField(QString::fromUtf8(fieldName)));
}

int ReportFixture::Grid::rowWhere(const std::function<bool(int row)>& wanted,
                                  const QList<int>& skipped) const
{
    // Passing rows already found in skipped makes a repeated search return the next match; -1
    // means none is left.
    for (int row = 0; row < view->rowCount(); ++row)
        if (!skipped.contains(row) && wanted(row))
            return row;
    return -1;
}

void ReportFixture::Grid::clickRow(int row, const char* fieldName, Qt::KeyboardModifiers keys) const
{
    QTableView* table = grid->table();
    // Model columns count visible columns only, so the field's column must be visible to give a
    // valid index.
    const QModelIndex index =
        table->model()->index(row, view->visibleColumns().indexOf(column(fieldName)));
    // Scrolling comes before visualRect, whose result is in viewport coordinates and would
    // otherwise lie outside the clickable area.
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, table->visualRect(index).center());
}

void ReportFixture::Grid::clickRowNumber(int row, Qt::KeyboardModifiers keys) const
{
    QTableView* table = grid->table();
    table->scrollTo(table->model()->index(row, 0));
    grid::IndicatorHeader* numbers = grid->indicator();
    // A row starting at 40 with height 20 is clicked at y 50.
    const QPoint middle(numbers->width() / 2, numbers->sectionViewportPosition(row) +
                                                  numbers->sectionSize(row) / 2);
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, keys, middle);
}

void ReportFixture::Grid::typeIntoCell(int row, const char* fieldName, const QString& text,
                                       Qt::Key commitKey) const
{
    QTableView* table = grid->table();
    const QModelIndex index =
        table->model()->index(row, view->visibleColumns().indexOf(column(fieldName)));
    table->scrollTo(index);
    // F2 opens the editor on the current cell, so the cell has to be made current first.
    table->setCurrentIndex(index);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->viewport()->findChild<QAbstractSpinBox*>();
    if (editor == nullptr) {
        ADD_FAILURE() << "no editor opened on row " << row;
        return;
    }
    // Typing replaces the selection; without it the text would be mixed with the old value.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, commitKey);
    // The grid commits from the event loop, and what the commit shows comes after it.
    QApplication::processEvents();
    QApplication::processEvents();
    // A closed editor is deleted later: gone before the next one is looked for.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (table->viewport()->findChild<QAbstractSpinBox*>() != nullptr)
        ADD_FAILURE() << "the editor of row " << row << " is still open";
}

QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. The exit state is not reported: a program that cannot start yields
    // an empty string.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

db::Decimal exactDecimal(const QVariant& value)
{
    // Text that does not parse gives a default Decimal instead of an error.
    return db::Decimal::parse(value.toString()).value_or(db::Decimal());
}

namespace db {
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload must sit in the
// namespace of Decimal and the one for QString in the global one.
void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toString().toStdString();
}
} // namespace db

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
