// The data-aware grid with many rows: opening and scrolling a grid bound to 100,000
// rows against an empty grid, and a title-click sort of 100,000 rows against a
// QSortFilterProxyModel sort of the same rows, all in the same run.
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/TDBGridEh.h"

#include "support/TypedOrderProxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rowCount = 100000;
constexpr int repeats = 5;

const QList<db::Field> fields = {{QStringLiteral("CheckoutID"), db::FieldType::Integer},
                                 {QStringLiteral("StaffName"), db::FieldType::Text},
                                 {QStringLiteral("Amount"), db::FieldType::Numeric}};

QVector<QVector<QVariant>> makeRows(int count)
{
    QRandomGenerator random(20261218);
    QVector<QVector<QVariant>> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto amount =
            db::Decimal::parse(QStringLiteral("%1.%2")
                                   .arg(random.bounded(5000))
                                   .arg(random.bounded(100), 2, 10, QLatin1Char('0')));
        rows.append({int(random.bounded(1000000)),
                     QStringLiteral("经理%1").arg(random.bounded(100000)),
                     QVariant::fromValue(*amount)});
    }
    return rows;
}

double millisecondsOf(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median of several runs, in milliseconds.
double medianMs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(millisecondsOf(run));
    return median(times);
}

void configure(TDBGridEh& grid)
{
    grid.addColumn(QStringLiteral("CheckoutID"), QStringLiteral("结账单号"), 90);
    grid.addColumn(QStringLiteral("StaffName"), QStringLiteral("销售经理"), 120);
    grid.addColumn(QStringLiteral("Amount"), QStringLiteral("提成金额"), 100,
                   Qt::AlignRight | Qt::AlignVCenter);
    grid.setRowNumbersVisible(true);
    grid.setTitleSorting(true);
    grid.setDefaultTitleButton(true);
    grid.resize(500, 600);
}

// Creates a grid on the data set, shows it and draws its first screen.
// The rows are held as a query leaves them before the clock starts (copies share them),
// so that the figure is the grid's own work on them.
double openMs(const QVector<QVector<QVariant>>& values)
{
    const db::Rows rows = db::Rows::fromValues(fields, values);
    return medianMs([&rows] {
        db::DataSet data;
        data.open(db::ResultSet{fields, rows});
        widgets::DataSource source(&data);
        TDBGridEh grid;
        configure(grid);
        grid.setDataSource(&source);
        grid.show();
        grid.viewport()->grab();
    });
}

// Jumps through the whole grid a page at a time and draws each screen.
double scrollMs(const QVector<QVector<QVariant>>& rows)
{
    db::DataSet data;
    data.open(fields, rows);
    widgets::DataSource source(&data);
    TDBGridEh grid;
    configure(grid);
    grid.setDataSource(&source);
    grid.show();
    QScrollBar* bar = grid.verticalScrollBar();
    return medianMs([&] {
        for (int step = 0; step < 50; ++step) {
            bar->setValue(bar->maximum() * step / 49);
            grid.viewport()->grab();
        }
    });
}

// Both sorts put the same values in the same places (rows that tie may differ).
bool sameOrder(const db::DataSet& data, const QAbstractItemModel& proxy, int column)
{
    for (int row = 0; row < data.rowCount(); ++row) {
        const QVariant theirs = proxy.index(row, column).data(Qt::EditRole);
        if (db::compareValues(data.value(row, column), theirs) != 0)
            return false;
    }
    return true;
}

// Our title-click sort against a proxy model ordering the same rows by the same typed
// rules (texts collated in the grid's locale, decimals as numbers), per column. The two
// sides take turns, round by round, so that a change in the machine's load falls on
// both, and each round times the sort alone on each side: the data set is opened anew
// before our click (the click reorders it) and a new proxy is set up before its sort.
// Repeated clicks sort the other way each time, and so does the proxy; each round
// checks that both give the same order. False when they do not.
bool compareSorts(const QVector<QVector<QVariant>>& rows, int column, const QLocale& locale,
                  const char* name, double& worstRatio)
{
    db::DataSet data;
    widgets::DataSource source(&data);
    TDBGridEh grid;
    configure(grid);
    grid.setLocale(locale);
    grid.setDataSource(&source);

    db::DataSet proxyData;
    proxyData.open(fields, rows);
    widgets::DataSource proxySource(&proxyData);
    widgets::DataSetModel model;
    model.setDataSource(&proxySource);
    model.setFieldNames(
        {QStringLiteral("CheckoutID"), QStringLiteral("StaffName"), QStringLiteral("Amount")});

    std::vector<double> ourTimes, proxyTimes;
    bool agree = true;
    for (int round = 0; round < repeats; ++round) {
        data.open(fields, rows);
        ourTimes.push_back(millisecondsOf([&] { grid.titleClick(column, false); }));
        bench::TypedOrderProxy sorter(grid.locale());
        sorter.setSortRole(Qt::EditRole);
        sorter.setSourceModel(&model);
        const Qt::SortOrder order = round % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
        proxyTimes.push_back(millisecondsOf([&] { sorter.sort(column, order); }));
        agree = agree && sameOrder(data, sorter, column);
    }
    const double ours = median(ourTimes);
    const double proxy = median(proxyTimes);
    const double ratio = ours / proxy;
    std::printf("widgets.sort_%s_ms: %.1f\n", name, ours);
    std::printf("widgets.proxy_sort_%s_ms: %.1f\n", name, proxy);
    std::printf("widgets.sort_%s_ratio: %.3f\n", name, ratio);
    worstRatio = std::max(worstRatio, ratio);
    if (!agree)
        std::fprintf(stderr, "bench widgets: the two %s sorts disagree\n", name);
    return agree;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QVector<QVector<QVariant>> rows = makeRows(rowCount);

    // The empty grid is the baseline the task sets; the grid of 1,000 rows draws the
    // same screens, so 100,000 against 1,000 shows what grows with the row count.
    const QVector<QVector<QVariant>> someRows = rows.mid(0, 1000);
    const double emptyOpen = openMs({});
    const double someOpen = openMs(someRows);
    const double fullOpen = openMs(rows);
    std::printf("widgets.open_empty_ms: %.2f\n", emptyOpen);
    std::printf("widgets.open_1k_ms: %.2f\n", someOpen);
    std::printf("widgets.open_100k_ms: %.2f\n", fullOpen);
    std::printf("widgets.open_ratio: %.2f\n", fullOpen / emptyOpen);
    std::printf("widgets.open_100k_vs_1k_ratio: %.2f\n", fullOpen / someOpen);

    const double emptyScroll = scrollMs({});
    const double someScroll = scrollMs(someRows);
    const double fullScroll = scrollMs(rows);
    std::printf("widgets.scroll_empty_ms: %.2f\n", emptyScroll);
    std::printf("widgets.scroll_1k_ms: %.2f\n", someScroll);
    std::printf("widgets.scroll_100k_ms: %.2f\n", fullScroll);
    std::printf("widgets.scroll_ratio: %.2f\n", fullScroll / emptyScroll);
    std::printf("widgets.scroll_100k_vs_1k_ratio: %.2f\n", fullScroll / someScroll);

    // The text column in the locale the bench runs in, and in the Chinese locale the
    // host gives its grids.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    double worst = 0;
    bool agree = compareSorts(rows, 0, QLocale(), "integer", worst);
    agree = compareSorts(rows, 1, QLocale(), "text", worst) && agree;
    agree = compareSorts(rows, 1, chinese, "text_zh", worst) && agree;
    agree = compareSorts(rows, 2, QLocale(), "decimal", worst) && agree;
    std::printf("widgets.sort_ratio: %.3f\n", worst);
    return worst <= 0.2 && agree ? 0 : 1;
}
