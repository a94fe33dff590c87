#include "reports/CommissionChart.h"

#include "platform/db/Decimal.h"
#include "platform/grid/BandedColumn.h"
#include "platform/grid/BandedTableView.h"
#include "reports/MoneyAxis.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QLegendMarker>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QString managerField = QStringLiteral("StaffName");
const QString departmentField = QStringLiteral("DeptName");
const QString performanceField = QStringLiteral("PerformanceMoney");
const QString commissionField = QStringLiteral("RealCommissionMoney");
const QString rateField = QStringLiteral("CommissionRate");

double amountOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>().toDouble();
    return value.toDouble();
}

// The chart draws each label in a text frame with a margin on either side: a group
// needs this much more than its label's text, or the label is cut short with "…".
constexpr int labelPadding = 12;
// The least height of the bars; the legend, the titles and the labels come on top, in
// lines of the labels' font: two for each label line (the frames' rich text sets its
// lines wider apart than the font does, and the axis keeps room around them) and eight
// for the legend, the manager axis's title and the chart's margins.
constexpr int leastPlotHeight = 120;
constexpr int linesBesideTheLabels = 8;

// A manager's label, one line per part (name, department, missing rate), so that a
// group needs only the width of its longest part.
QString labelOf(const QStringList& lines)
{
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

void fill(QBarSet* set, const QList<double>& values)
{
    set->remove(0, set->count());
    set->append(values);
}

} // namespace

// Commission is a few percent of performance: on one axis its bars would be flat. Each
// amount gets its own axis (performance left, commission right) and its own series,
// which holds an empty set in the other's place, so that a manager's two bars stand
// side by side instead of over each other.
CommissionChart::CommissionChart(grid::BandedTableView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_chart(new QChart()),
      m_performanceSeries(new QBarSeries()), m_commissionSeries(new QBarSeries()),
      m_performance(new QBarSet(QStringLiteral("业绩金额"))),
      m_commission(new QBarSet(QStringLiteral("实际提成"))),
      m_performancePlace(new QBarSet(QString())), m_commissionPlace(new QBarSet(QString())),
      m_managerAxis(new QBarCategoryAxis()),
      m_performanceAxis(new MoneyAxis(QStringLiteral("业绩（元）"))),
      m_commissionAxis(new MoneyAxis(QStringLiteral("提成（元）")))
{
    setObjectName(QStringLiteral("chtCommission"));
    m_performanceSeries->append(m_performance);
    m_performanceSeries->append(m_commissionPlace);
    m_commissionSeries->append(m_performancePlace);
    m_commissionSeries->append(m_commission);
    m_chart->addSeries(m_performanceSeries);
    m_chart->addSeries(m_commissionSeries);
    m_managerAxis->setTitleText(QStringLiteral("销售经理"));
    m_chart->addAxis(m_managerAxis, Qt::AlignBottom);
    m_chart->addAxis(m_performanceAxis, Qt::AlignLeft);
    m_chart->addAxis(m_commissionAxis, Qt::AlignRight);
    m_performanceSeries->attachAxis(m_managerAxis);
    m_performanceSeries->attachAxis(m_performanceAxis);
    m_commissionSeries->attachAxis(m_managerAxis);
    m_commissionSeries->attachAxis(m_commissionAxis);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    for (QBarSet* place : {m_performancePlace, m_commissionPlace}) {
        place->setColor(Qt::transparent);
        place->setBorderColor(Qt::transparent);
    }
    for (QLegendMarker* marker : m_chart->legend()->markers()) {
        if (marker->label().isEmpty())
            marker->setVisible(false);
    }
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setMargins(QMargins(6, 6, 6, 6));

    // Where the groups are too narrow for their labels the chart grows wider than the
    // panel and scrolls sideways, so that no name is ever cut short.
    m_chartView = new QChartView(m_chart);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_chartView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(m_chart, &QChart::plotAreaChanged, this, &CommissionChart::fitToLabels);

    for (QBarSeries* series : {m_performanceSeries, m_commissionSeries})
        connect(series, &QBarSeries::hovered, this,
                [this](bool hovering, int index, QBarSet*) { showToolTip(hovering, index); });
    connect(m_view, &grid::BandedTableView::rowsChanged, this, &CommissionChart::refresh);
    connect(m_view, &grid::BandedTableView::structureChanged, this, &CommissionChart::refresh);
    refresh();
}

grid::BandedColumn* CommissionChart::columnOf(const QString& fieldName) const
{
    for (int i = 0; i < m_view->columnCount(); ++i) {
        grid::BandedColumn* column = m_view->column(i);
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

void CommissionChart::refresh()
{
    const grid::BandedColumn* manager = columnOf(managerField);
    const grid::BandedColumn* department = columnOf(departmentField);
    const grid::BandedColumn* performance = columnOf(performanceField);
    const grid::BandedColumn* commission = columnOf(commissionField);
    const grid::BandedColumn* rate = columnOf(rateField);

    QStringList names;
    m_labelLines.clear();
    QList<double> performances;
    QList<double> commissions;
    m_hasRate.clear();
    m_toolTips.clear();
    if (manager != nullptr && performance != nullptr && commission != nullptr) {
        for (int row = 0; row < m_view->rowCount(); ++row) {
            if (m_view->rowKind(row) != grid::DataController::RowKind::Data)
                continue;
            // The rate column is empty for a manager none of whose rows had a rate.
            const bool withRate =
                rate == nullptr || !m_view->displayText(row, rate).trimmed().isEmpty();
            const QString name = m_view->displayText(row, manager);
            QStringList lines{name};
            // Two managers of the same name in different departments stay two groups.
            if (department != nullptr && std::any_of(m_labelLines.cbegin(), m_labelLines.cend(),
                                                     [&](const QStringList& l) { return l.first() == name; }))
                lines << QStringLiteral("（%1）").arg(m_view->displayText(row, department));
            if (!withRate)
                lines << QStringLiteral("（未设比例）");
            m_labelLines << lines;
            names << labelOf(lines);
            performances << amountOf(m_view->value(row, performance));
            commissions << (withRate ? amountOf(m_view->value(row, commission)) : 0.0);
            m_hasRate << withRate;
            QString tip = QStringLiteral("%1\n业绩金额：%2")
                              .arg(m_view->displayText(row, manager),
                                   m_view->displayText(row, performance));
            tip += withRate ? QStringLiteral("\n实际提成：%1").arg(m_view->displayText(row, commission))
                            : QStringLiteral("\n未设置提成比例，没有提成");
            m_toolTips << tip;
        }
    }
    m_categories = names;
    const QList<double> nothing(performances.size(), 0.0);
    fill(m_performance, performances);
    fill(m_commission, commissions);
    fill(m_performancePlace, nothing);
    fill(m_commissionPlace, nothing);
    m_managerAxis->clear();
    m_managerAxis->append(names);
    m_performanceAxis->fit(performances);
    m_commissionAxis->fit(commissions);
    fitToLabels();
}

// The chart is at least as tall as its legend, titles and the manager labels of the
// most lines need above bars of a readable height, and wide enough for every group
// to hold its label whole beside the two amount axes.
void CommissionChart::fitToLabels()
{
    const QFontMetrics metrics(m_managerAxis->labelsFont());
    int widest = 0;
    qsizetype lines = 1;
    for (const QStringList& label : std::as_const(m_labelLines)) {
        lines = std::max(lines, label.size());
        for (const QString& line : label)
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int height =
        leastPlotHeight + int(2 * lines + linesBesideTheLabels) * metrics.lineSpacing();
    const QRectF plot = m_chart->plotArea();
    const int besideThePlot = plot.isEmpty() ? 0 : int(std::ceil(m_chart->size().width() - plot.width()));
    const int width = besideThePlot + int(m_labelLines.size()) * (widest + labelPadding);
    m_chartView->setMinimumSize(width, height);
    setMinimumHeight(height + m_scroll->horizontalScrollBar()->sizeHint().height());
}

QList<double> CommissionChart::performanceValues() const
{
    QList<double> values;
    for (int i = 0; i < m_performance->count(); ++i)
        values << m_performance->at(i);
    return values;
}

QList<double> CommissionChart::commissionValues() const
{
    QList<double> values;
    for (int i = 0; i < m_commission->count(); ++i)
        values << m_commission->at(i);
    return values;
}

void CommissionChart::showToolTip(bool hovering, int index)
{
    if (hovering)
        QToolTip::showText(QCursor::pos(), toolTipOf(index), m_chartView);
    else
        QToolTip::hideText();
}

QImage CommissionChart::image() const
{
    const QSize size = m_chartView->size();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    m_chartView->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

} // namespace reports
