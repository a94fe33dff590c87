// The commission trace end to end: opened from the detail report as the accountant opens
// it (the pop-up menu entry "提成追溯", a double click on a row), its figures read from
// the window's own labels and grids on the suite's venue database.
#include "ReportFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

// The object name that inTrace compares with; a dialog with another name is neither counted nor
// scripted.
const QString traceForm = QStringLiteral("CommissionTraceForm");

// The tests share one path: openReport fills the grid, a row is picked by its field values, and
// inTrace opens the window on it and runs the checks while it is up. Rows are plain indexes into
// the current result, so an index holds only until the report is queried again.
class CommissionTrace : public ReportFixture
{
protected:
    // The detail report over the last 30 business days: approved, corrected and open rows.
    void openReport()
    {
        // The ASSERT macros leave a function with a plain return, which is why this helper returns
        // void.
        ASSERT_NE(host->openDetail(), nullptr);
        // The range runs from 30 days before yesterday to yesterday. A test that picks its row by
        // SQL has to use the same first day, or the row may not be in the grid.
        host->component<widgets::DatePicker>("dtp_BeginDate")->setDate(yesterday.addDays(-30));
        host->component<widgets::DatePicker>("dtp_EndDate")->setDate(yesterday);
        host->click("btn_Query");
        ASSERT_GT(report().view->rowCount(), 0);
    }

    Grid report() const
    {
        // Looked up anew on every call, so no caller keeps a handle to a view that has been
        // rebuilt in the meantime.
        return gridOf(host->report(), "cxgrdPMCommisionReport", "cxgrdTableView1");
    }

    // Runs `open` and, while the trace window it opens is shown, `script` on it; the
    // number of trace windows that came up.
    int inTrace(const std::function<void()>& open, const std::function<void(QDialog&)>& script)
    {
        // The handler below counts into this local by reference, so it has to be taken off again
        // before the function returns.
        int shown = 0;
        // Set before open() runs, because the window comes up during that call and the script has
        // to find it still open.
        onDialog([&](QDialog& dialog) {
            if (dialog.objectName() != traceForm)
                return;
            ++shown;
            script(dialog);
        });
        open();
        // An empty handler replaces the one above; without it a later dialog would write to a
        // counter that no longer exists.
        onDialog({});
        return shown;
    }

    void doubleClick(int row, const char* fieldName)
    {
        // The cell is addressed as the table shows it: the field's column is found, then its
        // position among the visible columns, which is the model's column number. A hidden field
        // has no such position, and indexOf gives -1 for it.
        QTableView* table = report().grid->table();
        const QModelIndex cell = table->model()->index(
            row, report().view->visibleColumns().indexOf(report().column(fieldName)));
        // Scrolling comes before the rectangle is read: visualRect is relative to the viewport, so
        // a centre taken earlier would point to another cell after the scroll.
        table->scrollTo(cell);
        const QPoint centre = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    }

    void traceFromMenu(int row)
    {
        // The click makes this the current row first, since triggering the menu entry passes no
        // row along. The action is triggered directly, without showing the menu.
        report().clickRow(row, "StaffName");
        host->component<TsuiPopupMenu>("popMenu")
            ->itemByName(QStringLiteral("N_CommissionTrace"))
            ->trigger();
    }

    static QString labelText(QDialog& trace, const QString& name)
    {
        // A label that is not found gives a text with its name instead of a null access, so the
        // failing comparison tells which one was looked for.
        const QLabel* label = trace.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(no label %1)").arg(name);
    }
    static bool isRed(QDialog& trace, const QString& name)
    {
        // Red is recognised by the text of the style sheet, blanks after the commas included; a
        // colour written as a name or in hexadecimal would not count. A label that is not found
        // reads as not red.
        const QLabel* label = trace.findChild<QLabel*>(name);
        return label && label->styleSheet().contains(QStringLiteral("255, 0, 0"));
    }
    static Grid section(QDialog& trace, const char* name)
    {
        // Grid and view names are built from one suffix: "Lines" gives cxgrdLines and
        // cxgrdTableViewLines. The temporary byte arrays live until gridOf has returned, so the
        // pointers stay valid for the call.
        return gridOf(&trace, QByteArray("cxgrd").append(name).constData(),
                      QByteArray("cxgrdTableView").append(name).constData());
    }

    // Every table that commission is computed into, paid from or configured by.
    QString commissionChecksum()
    {
        // Each table is turned into text row by row in key order, so equal contents give an equal
        // digest whatever order the database reads them in. A table without rows yields NULL,
        // which concat_ws leaves out.
        return database()
            .value(QStringLiteral(
                "SELECT md5(concat_ws('|',"
                " (SELECT string_agg(d::text, ',' ORDER BY d.openbarcheckoutid)"
                "    FROM kq_tbl_sellmanagercommissiondetail d),"
                " (SELECT string_agg(v::text, ',' ORDER BY v.openbarcheckoutid, v.udfitemid)"
                "    FROM kq_tbl_sellmanagercommissionitemvalue v),"
                " (SELECT string_agg(l::text, ',' ORDER BY l.ledgerid) FROM kq_tbl_qmx7_realcommissionledger l),"
                " (SELECT string_agg(p::text, ',' ORDER BY p.payoutid) FROM kq_tbl_qmx7_commissionpayout p),"
                " (SELECT string_agg(u::text, ',' ORDER BY u.openbarcheckoutid) FROM kq_tbl_qmx7_commissionupload u)))"))
            .toString();
    }
};

// A money label of the window as an exact decimal ("1,333.02").
db::Decimal shownAmount(const QString& text)
{
    // Works on a copy because remove changes the string in place. The amount goes to a decimal,
    // not a double, so that the comparisons are exact to the last digit.
    return exactDecimal(QString(text).remove(u','));
}

// All cases use the same row, so they differ only in how the window is asked for. The case on the
// editable cell expects no window, because a double click there belongs to the editor.
TEST_F(CommissionTrace, OpensFromTheMenuAndByDoubleClickButNotFromTheEditableCell)
{
    openReport();
    // CheckStatus 0 is a row not yet approved, the state in which its real commission can be
    // corrected.
    const int row = report().rowWhere([&](int r) { return report().field(r, "CheckStatus").toInt() == 0; });
    ASSERT_GE(row, 0);
    const QString voucher = report().field(row, "OpenBarCheckoutVoucher").toString();
    const struct
    {
        const char* how;
        std::function<void()> open;
        int windows;
    } cases[] = {
        {"pop-up menu", [&] { traceFromMenu(row); }, 1},
        {"double click on the manager", [&] { doubleClick(row, "StaffName"); }, 1},
        {"double click on the fixed voucher column", [&] { doubleClick(row, "OpenBarCheckoutVoucher"); }, 1},
        {"double click on the real commission", [&] { doubleClick(row, "RealCommissionMoney"); }, 0},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.how);
        // Declared inside the loop, so a voucher read in one case cannot stand in for a window
        // that does not come up in the next. It is filled while the window is open and compared
        // after it has gone.
        QString shownVoucher;
        const int windows = inTrace(example.open, [&](QDialog& trace) {
            shownVoucher = labelText(trace, QStringLiteral("lblOpenBarCheckoutVoucher"));
        });
        // Compares the count rather than a yes or no, so a double click that opened the window
        // twice would fail as well.
        EXPECT_EQ(windows, example.windows);
        if (example.windows == 1) {
            EXPECT_EQ(shownVoucher, voucher);
        }
        QTest::keyClick(report().grid->table(), Qt::Key_Escape); // an editor opened stays unchanged
    }
    // None of the four ways may bring up a message, the one that opens no window included.
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

// Three rows of three managers (one approved and corrected): the window shows the row's
// figures, each with the note that its parts add up to it, and the deducted lines marked
// with the entry that deducted them. Opening it is one call of the database and writes
// nothing.
TEST_F(CommissionTrace, ShowsTheRowsFiguresAddingUpInOneRoundTrip)
{
    openReport();
    // Limited to the report's own first day, so the row found here can be located in the grid by
    // its id. Taking the smallest id gives the same row on each run with the same data.
    const QString corrected = database()
                                  .value(QStringLiteral(
                                      "SELECT min(openbarcheckoutid) FROM kq_tbl_sellmanagercommissiondetail"
                                      " WHERE correctioncount > 0 AND businessdate >= :begin"),
                                      {{QStringLiteral("begin"), yesterday.addDays(-30)}})
                                  .toString();
    QList<int> rows;
    QSet<int> managers;
    const int correctedRow =
        report().rowWhere([&](int r) { return report().field(r, "OpenBarCheckoutID").toString() == corrected; });
    ASSERT_GE(correctedRow, 0);
    rows.append(correctedRow);
    managers.insert(report().field(correctedRow, "StaffID").toInt());
    // Each pass looks for the first row of a manager not yet in the set with a deduction other
    // than zero. The manager is then added, so the same row cannot be found twice and the three
    // rows belong to three managers.
    while (rows.size() < 3) {
        const int next = report().rowWhere([&](int r) {
            return !managers.contains(report().field(r, "StaffID").toInt()) &&
                   !exactDecimal(report().field(r, "WineCommisionMoney")).isZero();
        });
        // Ends the test when the data has no further manager; going on with -1 would use it as a
        // row index.
        ASSERT_GE(next, 0);
        rows.append(next);
        managers.insert(report().field(next, "StaffID").toInt());
    }
    traceFromMenu(rows.at(1)); // the procedure's parameters, read once per connection
    const QString before = commissionChecksum();

    for (const int row : rows) {
        SCOPED_TRACE(report().field(row, "OpenBarCheckoutVoucher").toString().toStdString());
        // Stays at -1 if the window does not come up, which cannot be mistaken for a measured
        // count.
        qint64 roundTrips = -1;
        const int windows = inTrace(
            [&] {
                // The steps of traceFromMenu are written out here because the counter has to be
                // reset between them: after the click, so that selecting the row is not counted,
                // and before the trigger, so that the opening is counted whole.
                report().clickRow(row, "StaffName");
                database().connection().resetRoundTrips();
                host->component<TsuiPopupMenu>("popMenu")
                    ->itemByName(QStringLiteral("N_CommissionTrace"))
                    ->trigger();
            },
            [&](QDialog& trace) {
                // Read before the checks, so nothing they do can add to the count.
                roundTrips = database().connection().roundTrips();
                for (const char* figure : {"WineCommisionMoney", "PerformanceMoney", "CommissionMoney",
                                           "RealCommissionMoney"}) {
                    SCOPED_TRACE(figure);
                    // The labels are named after the report's fields: CommissionMoney is shown in
                    // lblCommissionMoney. The label loses its thousands separators before both
                    // sides are compared as decimals.
                    EXPECT_EQ(shownAmount(labelText(trace, QStringLiteral("lbl") + QString::fromLatin1(figure))),
                              exactDecimal(report().field(row, figure)));
                }
                // Only the beginning of the note is compared, so an amount or a remark after it
                // does not matter.
                EXPECT_TRUE(labelText(trace, QStringLiteral("lblDeductionCheck")).startsWith(u"与扣减商品合计"));
                EXPECT_TRUE(labelText(trace, QStringLiteral("lblPerformanceCheck")).startsWith(u"与业绩项目合计"));
                for (const char* note : {"lblDeductionCheck", "lblPerformanceCheck", "lblRateCheck"})
                    EXPECT_FALSE(isRed(trace, QString::fromLatin1(note))) << note;

                const Grid lines = section(trace, "Lines");
                int deducted = 0;
                for (int line = 0; line < lines.view->rowCount(); ++line) {
                    if (lines.field(line, "DeductedMark").toString() != u"扣减")
                        continue;
                    ++deducted;
                    // A line marked as deducted has to name the entry that deducted it.
                    EXPECT_FALSE(lines.field(line, "EntryName").toString().isEmpty());
                }
                // Holds in both directions: a deduction needs at least one marked line, and a row
                // with deduction 0 must have none. The corrected row was chosen without regard to
                // its deduction, so either side can occur.
                EXPECT_EQ(deducted > 0, !exactDecimal(report().field(row, "WineCommisionMoney")).isZero());
                EXPECT_EQ(section(trace, "Performance").view->rowCount(), 3);
                // One line for each correction counted in the report; a row never corrected has to
                // show an empty section.
                EXPECT_EQ(section(trace, "Corrections").view->rowCount(),
                          report().field(row, "CorrectionCount").toInt());
                EXPECT_EQ(section(trace, "Approval").field(0, "CheckStatusName").toString(),
                          report().field(row, "CheckStatusName").toString());
            });
        EXPECT_EQ(windows, 1);
        // The trace is one round trip; the other three are what every form of the module
        // costs when it opens: the rights of its buttons in one check, and its page visit
        // (whether the venue records them, then the record).
        EXPECT_EQ(roundTrips, 4);
    }
    // Compared once after all three windows, so a write made by opening or closing one of them
    // shows here.
    EXPECT_EQ(commissionChecksum(), before);
}

// Changes the deduction formula under an open row and expects the two notes that depend on it in
// red, while the note on the rate stays as it was.
TEST_F(CommissionTrace, AChangedSettingIsNamedInRedBesideTheFigure)
{
    openReport();
    // The deduction must not be zero: with no deducted goods both formulas give 0 and no
    // difference would show.
    const int row = report().rowWhere([&](int r) {
        return report().field(r, "CheckStatus").toInt() == 0 &&
               !exactDecimal(report().field(r, "WineCommisionMoney")).isZero();
    });
    ASSERT_GE(row, 0);
    // Read before the update, since this is the text put back at the end.
    const QString formula =
        database().value(QStringLiteral("SELECT formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99")).toString();
    database().exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = '[CostMoney]' WHERE commisionsign = 99"));
    const int windows = inTrace([&] { traceFromMenu(row); }, [&](QDialog& trace) {
        EXPECT_TRUE(isRed(trace, QStringLiteral("lblDeductionCheck")));
        EXPECT_TRUE(labelText(trace, QStringLiteral("lblDeductionCheck")).contains(u"扣减公式已修改"))
            << labelText(trace, QStringLiteral("lblDeductionCheck")).toStdString();
        // The performance note turns red too, although no performance formula was touched, because
        // the drinks performance is reduced by the deduction.
        EXPECT_TRUE(isRed(trace, QStringLiteral("lblPerformanceCheck")));
        EXPECT_FALSE(isRed(trace, QStringLiteral("lblRateCheck")));
    });
    // Put back before the count of windows is checked. The checks inside the script are EXPECTs,
    // so a failure there does not skip this statement.
    database().exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = :formula WHERE commisionsign = 99"),
                    {{QStringLiteral("formula"), formula}});
    EXPECT_EQ(windows, 1);
}

// An approved row whose deduction formula changed since: the window shows what it was
// approved with first (its figures, its lines' deductions adding up to its deduction, its
// calculation items), today's beside them only where they differ, every formula in the
// display text the user reads, money with two decimals, item values with the four the
// computation keeps (the grids' captions say so), and a formula too long for its column whole in
// a tooltip.
TEST_F(CommissionTrace, AnApprovedRowShowsWhatItWasApprovedWithAndTodaysWhereItDiffers)
{
    openReport();
    const int row = report().rowWhere([&](int r) {
        return report().field(r, "CheckStatusName").toString() == u"已审核" &&
               !exactDecimal(report().field(r, "WineCommisionMoney")).isZero();
    });
    ASSERT_GE(row, 0);
    // The amount in the report is what the row was approved with; the window's main figure, the
    // footer of its lines and its first calculation item are all held against it.
    const db::Decimal approved = exactDecimal(report().field(row, "WineCommisionMoney"));
    const QString longFormula = QStringLiteral("[酒水金额] - [商品扣减项] - [赠送金额] - [折扣金额] + [服务费] * 0");
    // Sets the deduction formula with its display text, and of the drinks performance the display
    // text alone. That item is therefore still computed by its old formula, and its value moves
    // only through the deduction.
    const auto settings = [&](const QString& deduction, const QString& displayed, const QString& drinks) {
        database().exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = :formula, cformula = :cformula"
                                       " WHERE commisionsign = 99"),
                        {{QStringLiteral("formula"), deduction}, {QStringLiteral("cformula"), displayed}});
        database().exec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET cformula = :cformula"
                                       " WHERE udfitemname = '酒水业绩'"),
                        {{QStringLiteral("cformula"), drinks}});
    };
    // Raises the share of the price in the deduction from 0.05 to 0.1. A line with cost 40 and
    // money 200 was deducted 40 + 10 = 50 at approval and would be deducted 40 + 20 = 60 today.
    settings(QStringLiteral("[CostMoney]+[Money]*0.1"), QStringLiteral("[成本金额] + [金额] * 0.1"), longFormula);
    // Runs on each way out of the test, a failed ASSERT included. The texts are written out here
    // instead of being read beforehand, so they have to follow the suite's data when that changes,
    // blanks included.
    const auto restore = qScopeGuard([&] {
        settings(QStringLiteral("[CostMoney]+[Money]*0.05"), QStringLiteral("[成本金额] + [金额] *  0.05 "),
                 QStringLiteral("[酒水金额] - [商品扣减项]"));
    });
    // Thousands in groups of three and exactly two decimals: "1,333.02" matches, "1333.02" and
    // "1,333.0200" do not.
    const QRegularExpression money(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})*\\.[0-9]{2}$"));
    // The same with four decimals: "1,333.0200" matches, "1,333.02" does not.
    const QRegularExpression itemValue(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})*\\.[0-9]{4}$"));
    const int windows = inTrace([&] { traceFromMenu(row); }, [&](QDialog& trace) {
        EXPECT_EQ(shownAmount(labelText(trace, QStringLiteral("lblWineCommisionMoney"))), approved);
        const QString note = labelText(trace, QStringLiteral("lblDeductionCheck"));
        EXPECT_TRUE(isRed(trace, QStringLiteral("lblDeductionCheck")));
        // The approved formula is expected without blanks, as the stored one with its field names
        // in display language; today's is expected just as the display text was written above.
        for (const QString& part : {QStringLiteral("按现设置扣减商品合计为"), QStringLiteral("“[成本金额]+[金额]*0.05”"),
                                    QStringLiteral("“[成本金额] + [金额] * 0.1”")})
            EXPECT_TRUE(note.contains(part)) << note.toStdString();
        EXPECT_FALSE(note.contains(u"CostMoney") || note.contains(u"WineCommision")) << note.toStdString();

        const Grid lines = section(trace, "Lines");
        // The footer text is compared instead of a sum made here, so this covers both the window's
        // own total and the column it adds up.
        EXPECT_EQ(exactDecimal(QString(lines.view->footerText(lines.column("LinesDeductionMoney"))).remove(u',')),
                  approved);
        int deducted = 0;
        for (int line = 0; line < lines.view->rowCount(); ++line) {
            const QString then = lines.view->displayText(line, lines.column("LinesDeductionMoney"));
            const QString today = lines.view->displayText(line, lines.column("LinesCurrentDeductionMoney"));
            // Lines that were not deducted are passed over; the two amounts are required only
            // where Deducted is 1.
            if (lines.field(line, "Deducted").toInt() != 1)
                continue;
            ++deducted;
            EXPECT_TRUE(money.match(then).hasMatch()) << then.toStdString();
            EXPECT_TRUE(money.match(today).hasMatch()) << today.toStdString();
        }
        // Without a deducted line the loop above would have checked nothing.
        EXPECT_GT(deducted, 0);

        const Grid items = section(trace, "Items");
        for (const Grid& values : {items, section(trace, "Performance")})
            EXPECT_TRUE(values.view->band(0)->caption().contains(u"4位小数"));
        EXPECT_EQ(items.field(0, "ItemName").toString(), u"商品扣减项");
        EXPECT_EQ(exactDecimal(items.field(0, "ItemValue")), approved);
        EXPECT_TRUE(itemValue.match(items.view->displayText(0, items.column("ItemsItemValue"))).hasMatch());
        // Today's value is filled because the new formula gives another deduction; an empty cell
        // stands for no difference, as the next check shows.
        EXPECT_FALSE(items.field(0, "CurrentItemValue").isNull());
        EXPECT_TRUE(items.field(1, "CurrentItemValue").isNull()) << "a checkout field is the same today";

        const Grid performance = section(trace, "Performance");
        const int drinks =
            performance.rowWhere([&](int r) { return performance.field(r, "UDFItemName").toString() == u"酒水业绩"; });
        ASSERT_GE(drinks, 0);
        EXPECT_EQ(performance.field(drinks, "CFormula").toString(), longFormula);
        // Today's column stays empty although the display text was changed, since the formula
        // behind it is the same. QString() compares equal to an empty text, so both null and empty
        // pass.
        EXPECT_EQ(performance.field(drinks, "CurrentCFormula").toString(), QString());
        EXPECT_TRUE(itemValue.match(performance.view->displayText(drinks, performance.column("PerformanceStoredValue"))).hasMatch());
        EXPECT_TRUE(itemValue.match(performance.view->displayText(drinks, performance.column("PerformanceCurrentValue"))).hasMatch());
        const int room =
            performance.rowWhere([&](int r) { return performance.field(r, "UDFItemName").toString() == u"房费业绩"; });
        EXPECT_TRUE(performance.field(room, "CurrentValue").isNull()) << "the room fee's value is the same today";

        // The formula column is narrower than the long formula: resting on it shows it whole.
        QTableView* table = performance.grid->table();
        // The position among the visible columns again, because that is what the table's model
        // counts by.
        const QModelIndex cell =
            table->model()->index(drinks, performance.view->visibleColumns().indexOf(performance.column("PerformanceCFormula")));
        table->scrollTo(cell);
        const QPoint centre = table->visualRect(cell).center();
        // Sending the event directly spares the wait for the hover delay. It carries the point
        // twice, relative to the viewport and on the screen. sendEvent handles it before returning
        // and does not take it over, so it may live on the stack.
        QHelpEvent rest(QEvent::ToolTip, centre, table->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(table->viewport(), &rest);
        EXPECT_TRUE(QToolTip::text().contains(longFormula.toHtmlEscaped())) << QToolTip::text().toStdString();
        // The tooltip belongs to the application, not to this window, so it is taken down here and
        // cannot be read by a later check.
        QToolTip::hideText();
    });
    EXPECT_EQ(windows, 1);
}

// Settings that cannot be computed today are the cause named beside each figure that no
// longer adds up, not a change of a formula or of the goods.
TEST_F(CommissionTrace, InvalidSettingsAreTheCauseNamedBesideTheFigures)
{
    openReport();
    const int row = report().rowWhere([&](int r) {
        return report().field(r, "CheckStatus").toInt() == 0 &&
               !exactDecimal(report().field(r, "WineCommisionMoney")).isZero();
    });
    ASSERT_GE(row, 0);
    // Declared before the guard that refers to it: locals are destroyed in reverse order, so the
    // text still exists when the guard writes it back.
    const QString formula = database()
                                .value(QStringLiteral("SELECT formula FROM kq_tbl_winecommisionset"
                                                      " WHERE commisionsign = 99"))
                                .toString();
    database().exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = '' WHERE commisionsign = 99"));
    const auto restore = qScopeGuard([&] {
        database().exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = :formula"
                                       " WHERE commisionsign = 99"),
                        {{QStringLiteral("formula"), formula}});
    });
    const QString cause = QStringLiteral("扣减公式未设置，请先在“商品扣减项设置”中设置扣减公式");
    const int windows = inTrace([&] { traceFromMenu(row); }, [&](QDialog& trace) {
        // The cause has to close the text, whatever introduces it. The same ending is required of
        // both notes below, so a note that named a changed formula last would fail.
        EXPECT_TRUE(labelText(trace, QStringLiteral("lblSettingsError")).endsWith(cause))
            << labelText(trace, QStringLiteral("lblSettingsError")).toStdString();
        for (const char* note : {"lblDeductionCheck", "lblPerformanceCheck"}) {
            SCOPED_TRACE(note);
            const QString text = labelText(trace, QString::fromLatin1(note));
            EXPECT_TRUE(isRed(trace, QString::fromLatin1(note)));
            EXPECT_TRUE(text.endsWith(cause)) << text.toStdString();
        }
    });
    EXPECT_EQ(windows, 1);
}

// Prints and exports from the open window, then reads both files with command line tools and looks
// for the title, the voucher and the section headings in each.
TEST_F(CommissionTrace, PrintAndExportTheWholeTrace)
{
    openReport();
    const QString pdf = baseDir.filePath(QStringLiteral("trace.pdf"));
    const QString sheet = baseDir.filePath(QStringLiteral("trace.xlsx"));
    const QString voucher = report().field(0, "OpenBarCheckoutVoucher").toString();
    int previews = 0;
    inTrace([&] { traceFromMenu(0); }, [&](QDialog& trace) {
        auto* printer = trace.findChild<print::ComponentPrinter*>(QStringLiteral("print_Trace"));
        ASSERT_NE(printer, nullptr);
        // Has to be arranged before the buttons are clicked, because the preview and the file
        // dialogs are answered during the clicks.
        answerPrintAndExport(printer, pdf, sheet, previews);
        QTest::mouseClick(trace.findChild<TsuiButton*>(QStringLiteral("btn_Print")), Qt::LeftButton);
        QTest::mouseClick(trace.findChild<TsuiButton*>(QStringLiteral("btn_Excel")), Qt::LeftButton);
    });
    // One preview comes from printing and none from the export. This also proves that the script
    // ran, as the count returned by inTrace is not used here.
    EXPECT_EQ(previews, 1);
    // The dash makes pdftotext write to its output instead of a file. All white space is removed,
    // because the page layout may break a heading or put blanks between its characters.
    const QString printed = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                .remove(QRegularExpression(QStringLiteral("\\s")));
    // A workbook is a zip archive whose texts stand either in the shared strings or in the sheet
    // itself, so both are searched as one text.
    const QString exported =
        toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/sharedStrings.xml")}) +
        toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/worksheets/sheet1.xml")});
    // The title is joined directly to the voucher. That matches only because the blanks between
    // them are removed from both outputs.
    for (const QString& part : {QStringLiteral("销售经理提成追溯") + voucher, QStringLiteral("开台信息"),
                                QStringLiteral("商品明细"), QStringLiteral("计算项"), QStringLiteral("业绩项目"),
                                QStringLiteral("审核与上传")}) {
        EXPECT_TRUE(printed.contains(part)) << part.toStdString();
        EXPECT_TRUE(QString(exported).remove(u' ').contains(part)) << part.toStdString();
    }
}

} // namespace
