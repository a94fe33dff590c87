// The report grid at 100,000 rows: showing them, the footer sums, the export to .xlsx
// (against a plain libxlsxwriter loop over the same cells in this run), the print to PDF,
// the cost of one scroll frame at 1,000 and at 100,000 rows, a title-click sort of a
// money column (against a proxy-model sort that orders the same decimals numerically, and
// at 100,000 rows against 10,000), and a title-click sort of the voucher texts, 100,000
// distinct ones in the order of the Chinese collation (against the proxy model ordering
// the same texts by the same collation).
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedHeader.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridXlsxExporter.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/DataSource.h"
#include "support/Measure.h"
#include "support/TypedOrderProxy.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int largeRows = 100'000;
constexpr int smallRows = 1'000;
constexpr int sortRows = 10'000;
constexpr int sortRepeats = 5;
const QString sortField = QStringLiteral("ConsumeMoney");
const QString voucherField = QStringLiteral("OpenBarCheckoutVoucher");
constexpr int scrollFrames = 60;

void report(const char* name, double value)
{
    std::printf("grid.%s: %.3f\n", name, value);
    std::fflush(stdout);
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QVector<QVector<QVariant>> commissionRows(int count)
{
    QVector<QVector<QVariant>> rows;
    rows.reserve(count);
    const QDateTime start(QDate(2026, 1, 1), QTime(18, 0));
    for (int i = 0; i < count; ++i) {
        const auto money = [](long long cents) {
            return QVariant::fromValue(
                *db::Decimal::parse(QStringLiteral("%1.%2")
                                        .arg(cents / 100)
                                        .arg(cents % 100, 2, 10, QLatin1Char('0'))));
        };
        rows.append({qlonglong(100000 + i),
                     QStringLiteral("K%1").arg(i % 500, 3, 10, QLatin1Char('0')),
                     QStringLiteral("经理%1").arg(i % 40), QStringLiteral("部门%1").arg(i % 6),
                     money(10000 + (i * 37) % 90000), money((i * 13) % 5000), i % 2,
                     start.addSecs(i * 17)});
    }
    return rows;
}

QList<db::Field> commissionFields()
{
    return {{QStringLiteral("OpenBarCheckoutID"), db::FieldType::BigInteger},
            {QStringLiteral("TableNo"), db::FieldType::Text},
            {QStringLiteral("StaffName"), db::FieldType::Text},
            {QStringLiteral("DeptName"), db::FieldType::Text},
            {QStringLiteral("ConsumeMoney"), db::FieldType::Numeric},
            {QStringLiteral("RealCommissionMoney"), db::FieldType::Numeric},
            {QStringLiteral("CheckStatus"), db::FieldType::Integer},
            {QStringLiteral("CheckoutTime"), db::FieldType::DateTime}};
}

// The same rows with the voucher of each checkout in front, as the venue writes them
// ("KT" with the business day and a number of the day), in no order of their own.
QVector<QVector<QVariant>> voucherRows(int count)
{
    QVector<QVector<QVariant>> rows = commissionRows(count);
    const QDate firstDay(2026, 8, 21);
    for (int i = 0; i < count; ++i) {
        const int checkout = int((qint64(i) * 7919) % count);
        rows[i].prepend(QStringLiteral("KT%1%2")
                            .arg(firstDay.addDays(checkout / 850).toString(QStringLiteral("yyyyMMdd")))
                            .arg(1000000 + checkout % 850));
    }
    return rows;
}

QList<db::Field> voucherFields()
{
    QList<db::Field> fields = commissionFields();
    fields.prepend({voucherField, db::FieldType::Text});
    return fields;
}

struct Report
{
    db::DataSet data;
    grid::BandedTableView view;
    TcxGrid grid;

    explicit Report(int rows, bool withVouchers = false)
    {
        if (withVouchers)
            data.open(voucherFields(), voucherRows(rows));
        else
            data.open(commissionFields(), commissionRows(rows));
        view.setObjectName(QStringLiteral("cxgrdTableView1"));
        grid::GridBand* top = view.addBand();
        top->setCaption(QStringLiteral("开台信息"));
        grid::GridBand* money = view.addBand();
        money->setCaption(QStringLiteral("金额"));
        for (const db::Field& field : data.fields()) {
            grid::BandedColumn* column = view.createColumn();
            column->setObjectName(QStringLiteral("cxgcol") + field.name);
            column->setFieldName(field.name);
            column->setCaption(field.name);
            column->setWidth(110);
            const bool numeric = field.type == db::FieldType::Numeric;
            column->setBand(numeric ? 1 : 0);
            if (numeric) {
                column->setDisplayFormat(QStringLiteral("###,###0.00"));
                column->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("###,###0.00"));
            }
            if (field.type == db::FieldType::DateTime) {
                column->setEditorKind(grid::BandedColumn::ekDateEdit);
                column->setDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"));
            }
        }
        view.optionsView()->setFooter(true);
        view.optionsView()->setIndicator(true);
        view.optionsView()->setIndicatorWidth(50);
    }

    double showSeconds()
    {
        QElapsedTimer timer;
        timer.start();
        view.setDataSet(&data);
        grid.setView(&view);
        grid.resize(1200, 800);
        grid.show();
        grid.grab();
        return timer.nsecsElapsed() / 1e9;
    }

    // A click on the title of a column, which sorts by it (and the next click the other
    // way), and the grid painted in its new order.
    qint64 titleClickNanoseconds(const QString& fieldName)
    {
        grid::BandedHeader* header = grid.bandedHeader();
        const int section = view.visibleColumns().indexOf(view.columnByName(QStringLiteral("cxgcol") + fieldName));
        const QPoint centre(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() - 6);
        return bench::nanosecondsOf([&] {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            grid.grab();
        });
    }

    QVector<qint64> titleClicks(const QString& fieldName)
    {
        QVector<qint64> times;
        for (int i = 0; i < sortRepeats; ++i)
            times.append(titleClickNanoseconds(fieldName));
        return times;
    }

    double medianTitleClickMs(const QString& fieldName)
    {
        return bench::median(titleClicks(fieldName)) / 1e6;
    }

    // One frame of scrolling: move the rows by a page and paint the grid.
    double scrollFrameMicroseconds()
    {
        QScrollBar* bar = grid.table()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        grid.grab();
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < scrollFrames; ++frame) {
            bar->setValue(bar->value() + (frame % 2 == 0 ? 30 : -29));
            grid.table()->viewport()->grab();
        }
        return timer.nsecsElapsed() / 1e3 / scrollFrames;
    }
};

// The baseline: the same cells written by a plain libxlsxwriter loop in constant-memory
// mode, each value read from the data set and written by its type.
double plainLoopSeconds(const db::DataSet& data, const QString& fileName)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* number = workbook_add_format(workbook);
    format_set_num_format(number, "#,##0.00");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd hh:mm:ss.000");
    for (int row = 0; row < data.rowCount(); ++row) {
        for (int c = 0; c < data.fieldCount(); ++c) {
            const QVariant& v = data.value(row, c);
            const lxw_row_t r = lxw_row_t(row + 5);
            if (v.typeId() == qMetaTypeId<db::Decimal>()) {
                worksheet_write_number(sheet, r, lxw_col_t(c), v.value<db::Decimal>().toDouble(),
                                       number);
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QDateTime t = v.toDateTime();
                lxw_datetime when{t.date().year(),   t.date().month(),
                                  t.date().day(),    t.time().hour(),
                                  t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
                worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, date);
            } else if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(sheet, r, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
            } else {
                worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
            }
        }
    }
    workbook_close(workbook);
    return timer.nsecsElapsed() / 1e9;
}

// The baseline sort: a proxy model over the same data set that orders the values by
// their types (the decimals as numbers), and a table over it painted in the new order.
struct ProxySort
{
    widgets::DataSource source;
    widgets::DataSetModel model;
    bench::TypedOrderProxy proxy;
    QTableView table;

    explicit ProxySort(db::DataSet& data, const QLocale& locale = QLocale())
        : source(&data), proxy(locale)
    {
        model.setDataSource(&source);
        QStringList names;
        for (const db::Field& field : data.fields())
            names.append(field.name);
        model.setFieldNames(names);
        proxy.setSourceModel(&model);
        table.setModel(&proxy);
        table.resize(1200, 800);
        table.show();
        table.grab();
    }

    double medianSortMs(int column)
    {
        QVector<qint64> times;
        for (int i = 0; i < sortRepeats; ++i)
            times.append(bench::nanosecondsOf([&] {
                proxy.sort(column, i % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
                table.grab();
            }));
        return bench::median(times) / 1e6;
    }
};

// Both sorts give the same order of the column's values (ties may differ in their rows).
bool sameOrder(Report& report, ProxySort& baseline, const QString& fieldName)
{
    const int field = report.data.fieldIndex(fieldName);
    report.view.sortBy(report.view.columnByName(QStringLiteral("cxgcol") + fieldName),
                       grid::BandedColumn::soAscending);
    baseline.proxy.sort(field, Qt::AscendingOrder);
    for (int row = 0; row < report.data.rowCount(); ++row) {
        const QVariant ours = report.data.value(report.view.recordOfRow(row), field);
        const QVariant theirs = baseline.proxy.index(row, field).data(Qt::EditRole);
        if (db::compareValues(ours, theirs) != 0)
            return false;
    }
    return true;
}

void reportSorts(Report& large)
{
    const int field = large.data.fieldIndex(sortField);
    Report small(sortRows);
    small.showSeconds();
    const double smallClick = small.medianTitleClickMs(sortField);
    const double largeClick = large.medianTitleClickMs(sortField);
    db::DataSet proxyData;
    proxyData.open(large.data.fields(), commissionRows(largeRows));
    ProxySort baseline(proxyData);
    const double proxySort = baseline.medianSortMs(field);
    if (!sameOrder(large, baseline, sortField))
        std::fprintf(stderr, "bench grid: the two sorts disagree\n");
    report("report_sort_10k_ms", smallClick);
    report("report_sort_100k_ms", largeClick);
    report("proxy_sort_100k_ms", proxySort);
    report("report_sort_ratio", largeClick / proxySort);
    report("report_sort_growth", largeClick / smallClick);
}

// The voucher texts sorted as a Chinese workstation sorts them. The first click collates
// each distinct text once; the clicks after it (the other way, and back) reuse those
// keys. The figure is the median click, against the median proxy sort, which compares
// the texts with the collator at every comparison.
void reportTextSorts()
{
    const QLocale workstation = QLocale();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    {
        Report vouchers(largeRows, true);
        vouchers.showSeconds();
        const QVector<qint64> clicks = vouchers.titleClicks(voucherField);
        db::DataSet proxyData;
        proxyData.open(voucherFields(), voucherRows(largeRows));
        ProxySort baseline(proxyData, QLocale());
        const double proxySort = baseline.medianSortMs(proxyData.fieldIndex(voucherField));
        if (!sameOrder(vouchers, baseline, voucherField))
            std::fprintf(stderr, "bench grid: the two text sorts disagree\n");
        const double medianClick = bench::median(clicks) / 1e6;
        report("report_sort_text_first_click_ms", clicks.first() / 1e6);
        report("report_sort_text_100k_ms", medianClick);
        report("proxy_sort_text_100k_ms", proxySort);
        report("report_sort_text_ratio", medianClick / proxySort);
    }
    QLocale::setDefault(workstation);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::Decimal::registerMetaType();
    QTemporaryDir dir;

    Report small(smallRows);
    small.showSeconds();
    const double smallFrame = small.scrollFrameMicroseconds();

    Report large(largeRows);
    report("show_100k_seconds", large.showSeconds());
    const double largeFrame = large.scrollFrameMicroseconds();
    report("scroll_frame_1k_us", smallFrame);
    report("scroll_frame_100k_us", largeFrame);
    report("scroll_frame_ratio", largeFrame / smallFrame);
    reportSorts(large);
    reportTextSorts();

    QElapsedTimer timer;
    timer.start();
    large.view.setDataSet(&large.data); // fresh rows: the sums are computed, not cached
    QString sums;
    for (grid::BandedColumn* column : large.view.visibleColumns())
        sums += large.view.footerText(column);
    report("footer_sums_ms", timer.nsecsElapsed() / 1e6);

    const double baseline =
        plainLoopSeconds(large.data, dir.filePath(QStringLiteral("plain.xlsx")));
    const double before = residentMegabytes();
    double peak = before;
    timer.restart();
    print::GridXlsxExporter::write(large.view, dir.filePath(QStringLiteral("grid.xlsx")),
                                   QStringLiteral("销售经理提成明细"), QString(), [&](int, int) {
                                       peak = std::max(peak, residentMegabytes());
                                       return true;
                                   });
    const double exportSeconds = timer.nsecsElapsed() / 1e9;
    report("export_plain_loop_seconds", baseline);
    report("export_seconds", exportSeconds);
    report("export_ratio", exportSeconds / baseline);
    report("export_growth_mb", peak - before);

    print::ComponentPrinter printer;
    printer.addGridLink(&large.grid);
    timer.restart();
    const int pages = printer.printToPdf(dir.filePath(QStringLiteral("grid.pdf")));
    report("print_pdf_seconds", timer.nsecsElapsed() / 1e9);
    report("print_pages", pages);
    return sums.isEmpty() ? 1 : 0;
}
