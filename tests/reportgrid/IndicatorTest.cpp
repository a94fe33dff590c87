/*
 * Checks the row numbers drawn in a grid's indicator column by recording each header cell passed
 * to the view's look-and-feel painter. RecordingPainter notes text, font weight, borders and
 * alignment in a list the test owns, then paints as usual. One test installs the drawing handler
 * on a shown grid and examines a full repaint; the other calls the handler directly with a
 * hand-made cell on a sorted view.
 */
#include "framework/UnitCxGridLineDisplay.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records what the indicator draws through the grid's look-and-feel painter.
struct RecordingPainter : grid::HeaderPainter
{
    // One drawn cell; bold is copied from the painter's font at the moment of the call, because
    // the font can change before the next cell.
    struct Drawn
    {
        QString text;
        bool bold;
        Borders borders;
        Qt::Alignment alignment;
    };

    explicit RecordingPainter(QList<Drawn>& drawn) : m_drawn(drawn) {}

    void drawHeader(QPainter* painter, const Cell& cell) override
    {
        m_drawn.append({cell.text, painter->font().bold(), cell.borders, cell.alignment});
        grid::HeaderPainter::drawHeader(painter, cell);
    }

    // A reference, since the view takes ownership of the painter and the test reads the results
    // from its own list.
    QList<Drawn>& m_drawn;
};

} // namespace

TEST(DrawIndicatorCell, NumbersRowsFromOneBoldWhenSelectedAndStarInTheCorner)
{
    db::DataSet data;
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 25; ++i)
        rows.append({QStringLiteral("行%1").arg(i)});
    data.open({{QStringLiteral("Name"), db::FieldType::Text}}, rows);
    TcxGrid gridControl;
    grid::BandedTableView view(&gridControl);
    grid::BandedColumn* column = view.createColumn();
    column->setFieldName(QStringLiteral("Name"));
    column->setCaption(QStringLiteral("名称"));
    view.optionsView()->setIndicator(true);
    view.optionsView()->setIndicatorWidth(36);
    view.optionsView()->setDataRowHeight(18);
    view.setDataSet(&data);
    gridControl.setView(&view);
    QList<RecordingPainter::Drawn> drawn;
    view.setLookAndFeelPainter(std::make_unique<RecordingPainter>(drawn));
    view.setOnCustomDrawIndicatorCell(&TCxGridLineDisplay::DrawIndicatorCell);
    // 25 rows of 18 pixels and 120 to spare make 570, enough height for all the rows to be
    // painted; a row outside the window would leave a gap in the numbers.
    gridControl.resize(300, 25 * 18 + 120);
    gridControl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gridControl));
    // Row indexes start at 0, so index 6 is the row numbered 7, the one expected in bold below.
    view.selectRow(6, false);

    // Drops what was drawn while the window came up, so the list holds just the repaint made by
    // grab().
    drawn.clear();
    gridControl.grab();
    QStringList numbers;
    bool starInCorner = false;
    for (const RecordingPainter::Drawn& d : drawn) {
        if (d.text == u"*") {
            starInCorner = true;
            EXPECT_EQ(d.borders, grid::HeaderPainter::allBorders());
            EXPECT_EQ(d.alignment, Qt::AlignCenter);
            continue;
        }
        bool isNumber = false;
        const int n = d.text.toInt(&isNumber);
        // Column captions pass through the same painter and are skipped here as text that is no
        // number.
        if (!isNumber)
            continue;
        numbers << d.text;
        EXPECT_EQ(d.bold, n == 7) << "row " << n;
        EXPECT_FALSE(d.borders & grid::HeaderPainter::TopBorder);
        EXPECT_TRUE(d.borders & grid::HeaderPainter::BottomBorder);
    }
    QStringList expected;
    for (int i = 1; i <= 25; ++i)
        expected << QString::number(i);
    // Comparing whole lists proves the order too, and that no number is drawn twice.
    EXPECT_EQ(numbers, expected);
    EXPECT_TRUE(starInCorner);
}

TEST(DrawIndicatorCell, NumbersFollowTheDisplayOrder)
{
    db::DataSet data;
    // Sorting turns 3, 1, 2 into 1, 2, 3. Row 0 then shows the second record, so numbering by
    // record position would give "2" where "1" is expected.
    data.open({{QStringLiteral("N"), db::FieldType::Integer}}, {{3}, {1}, {2}});
    grid::BandedTableView view;
    grid::BandedColumn* column = view.createColumn();
    column->setFieldName(QStringLiteral("N"));
    view.setDataSet(&data);
    view.toggleSort(column);
    QImage image(40, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    grid::IndicatorCellInfo cell;
    cell.kind = grid::IndicatorCellInfo::Kind::Row;
    cell.bounds = cell.contentBounds = QRect(0, 0, 40, 20);
    cell.rowIndex = 0; // shows the record with 1, the second of the data set
    bool done = false;
    QList<RecordingPainter::Drawn> drawn;
    view.setLookAndFeelPainter(std::make_unique<RecordingPainter>(drawn));
    // No window is needed: the handler gets its view, painter and cell as arguments and draws
    // through the recording painter installed just before.
    TCxGridLineDisplay::DrawIndicatorCell(&view, &painter, cell, done);
    EXPECT_TRUE(done);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].text, "1");
    EXPECT_FALSE(drawn[0].bold);
}
