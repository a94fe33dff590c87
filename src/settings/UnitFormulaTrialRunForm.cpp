/*
 * Shows what an edited formula would yield, in a grid fed by a stored procedure call. The
 * constructor builds the widgets and connects them; the caller then hands over the trial, and
 * showing the window runs the first query with preset dates. The query button repeats the run with
 * the dates then chosen. The grid reads the call's component through a data source, so opening the
 * call is what supplies its rows. One column table drives both the grid's columns and their
 * alignment.
 */
#include "settings/UnitFormulaTrialRunForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/KeepOnScreen.h"
#include "framework/SqlWaitCursor.h"
#include "framework/TouchSizes.h"
#include "framework/UnitPub.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "shell/UnitDefineAndInit.h"
#include "shell/UnitSysParameter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One grid column: the result field it shows, its title, its width in pixels and whether it holds
// money. An entry's position in the table is also its column number in the grid.
struct TrialColumn
{
    const char* field;
    const char* title;
    int width;
    bool money;
};

// Money right-aligned in columns wide enough for a venue's month.
const TrialColumn trialColumns[] = {
    {"StaffName", "销售经理", 100, false},
    {"CommissionRate", "提成比例(%)", 100, false},
    {"CheckoutCount", "开台数", 70, false},
    {"StoredValue", "原公式业绩", 120, true},
    {"EditedValue", "新公式业绩", 120, true},
    {"DifferenceValue", "业绩差额", 120, true},
    {"StoredCommission", "原公式提成", 110, true},
    {"EditedCommission", "新公式提成", 110, true},
    {"DifferenceCommission", "提成差额", 110, true},
};

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The handlers need the widgets to exist, and FinishCreate comes last, when both are in place.
TFormulaTrialRunForm::TFormulaTrialRunForm(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("FormulaTrialRunForm"));
    setWindowTitle(QStringLiteral("公式试算"));
    createComponents();
    connectHandlers();
    FinishCreate();
}

// Keeps a copy for later queries and shows the item's name and the readable formula. The query
// itself sends the executable text from the copy, so both texts must describe the same formula.
// Nothing is run here: a trial set while the window is open takes effect at the next query.
void TFormulaTrialRunForm::setTrial(const FormulaTrial& trial)
{
    m_trial = trial;
    lblItem->setText(QStringLiteral("业绩项目：") + trial.itemName);
    lblFormula->setText(QStringLiteral("试算公式：") + trial.displayFormula);
}

// --- components -------------------------------------------------------------------------

void TFormulaTrialRunForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The three builders create the widgets as children of the client area; they must run before
    // the layout below takes them in.
    createTopBar(client);
    createGrid(client);
    createBottomBar(client);
    layout->addWidget(pnlTop);
    // The stretch factor gives the grid all spare height, while the bars keep theirs.
    layout->addWidget(dbgrdhTrialRun, 1);
    layout->addWidget(pnlBottom);
    spTrialRun = new db::StoredProc(this);
    spTrialRun->setObjectName(QStringLiteral("spTrialRun"));
    dsTrialRun = new widgets::DataSource(spTrialRun, this);
    dsTrialRun->setObjectName(QStringLiteral("dsTrialRun"));
    // Connected while the call is still closed; the rows come with the first query.
    dbgrdhTrialRun->setDataSource(dsTrialRun);
    // Narrower than its columns, the grid scrolls sideways; the close box stays on screen.
    framework::SizeOnScreen(*this, QSize(1040, 560));
}

void TFormulaTrialRunForm::createTopBar(QWidget* client)
{
    pnlTop = new TsuiPanel(client);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* rows = new QGridLayout(pnlTop);
    rows->setContentsMargins(10, 6, 10, 6);
    lblItem = makeLabel(QStringLiteral("lblItem"), QString(), pnlTop);
    lblFormula = makeLabel(QStringLiteral("lblFormula"), QString(), pnlTop);
    // A long formula wraps onto more lines instead of forcing the window wider.
    lblFormula->setWordWrap(true);
    lblBusiTime = makeLabel(QStringLiteral("lblBusiTime"), QStringLiteral("营业日期："), pnlTop);
    dtp_BeginDate = new widgets::DatePicker(pnlTop);
    dtp_BeginDate->setObjectName(QStringLiteral("dtp_BeginDate"));
    lblDateTo = makeLabel(QStringLiteral("lblDateTo"), QStringLiteral("—"), pnlTop);
    dtp_EndDate = new widgets::DatePicker(pnlTop);
    dtp_EndDate->setObjectName(QStringLiteral("dtp_EndDate"));
    btn_Query = new TsuiButton(QStringLiteral("查询"), pnlTop);
    btn_Query->setObjectName(QStringLiteral("btn_Query"));
    btn_Query->setMinimumHeight(framework::fingerButtonHeight);

    auto* dates = new QHBoxLayout();
    for (QWidget* widget : QList<QWidget*>{lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate})
        dates->addWidget(widget);
    dates->addSpacing(12);
    dates->addWidget(btn_Query);
    // Takes up the spare width, so the dates and the button stay together at the left.
    dates->addStretch(1);
    rows->addWidget(lblItem, 0, 0);
    rows->addWidget(lblFormula, 1, 0);
    rows->addLayout(dates, 2, 0);
}

void TFormulaTrialRunForm::createGrid(QWidget* client)
{
    dbgrdhTrialRun = new TDBGridEh(client);
    dbgrdhTrialRun->setObjectName(QStringLiteral("dbgrdhTrialRun"));
    // Columns are added in table order, which FormCreate relies on when it uses a column number as
    // a table index. Field names are plain Latin-1, but the titles are Chinese and must be decoded
    // as UTF-8.
    for (const TrialColumn& column : trialColumns)
        dbgrdhTrialRun->addColumn(QString::fromLatin1(column.field),
                                  QString::fromUtf8(column.title), column.width);
    dbgrdhTrialRun->setRowSelect(true);
}

void TFormulaTrialRunForm::createBottomBar(QWidget* client)
{
    pnlBottom = new TsuiPanel(client);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bar = new QHBoxLayout(pnlBottom);
    bar->setContentsMargins(10, 6, 10, 6);
    lblNote = makeLabel(QStringLiteral("lblNote"),
                        QStringLiteral("试算不保存公式，提成按销售经理当前的提成比例计算。"),
                        pnlBottom);
    btn_Close = new TsuiButton(QStringLiteral("关闭"), pnlBottom);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    btn_Close->setMinimumHeight(framework::fingerButtonHeight);
    // The note takes the spare width, which pushes the close button to the right edge.
    bar->addWidget(lblNote, 1);
    bar->addWidget(btn_Close);
}

void TFormulaTrialRunForm::connectHandlers()
{
    framework::OnClick(btn_Query, this, [this] { btn_QueryClick(); });
    connect(btn_Close, &QPushButton::clicked, this, [this] { close(); });
    // The grid asks through this signal how to draw a cell, and the handler answers by changing
    // the parameters, which are passed by reference.
    connect(dbgrdhTrialRun, &TDBGridEh::getCellParams, this,
            [this](widgets::CellParams& params) { dbgrdhTrialRunGetCellParams(params); });
}

// --- life cycle -------------------------------------------------------------------------

void TFormulaTrialRunForm::FormCreate()
{
    TBaseForm::FormCreate();
    StyleGrid(dbgrdhTrialRun, false);
    // The loop runs over the grid's columns but reads the table, so a column added to the grid
    // outside the table would read past its end.
    for (int column = 0; column < dbgrdhTrialRun->columnCount(); ++column) {
        if (trialColumns[column].money)
            dbgrdhTrialRun->setColumnAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    PresetDates();
}

void TFormulaTrialRunForm::FormShow()
{
    TBaseForm::FormShow();
    // The window opens with a result instead of an empty grid. FormCreate must have preset the
    // dates and setTrial supplied the trial; without the latter the call would go out with item id
    // -1 and empty formulas.
    btn_QueryClick();
}

void TFormulaTrialRunForm::PresetDates()
{
    const QDate businessDay = FromHostDateTime(GetBusinessDate(HostContext)).date();
    // The range ends the day before the current business day and includes both ends: for 15 May it
    // runs from 8 to 14 May, which is seven days.
    dtp_BeginDate->setDate(businessDay.addDays(-defaultDays));
    dtp_EndDate->setDate(businessDay.addDays(-1));
}

// --- actions ----------------------------------------------------------------------------

void TFormulaTrialRunForm::btn_QueryClick()
{
    // The wait cursor lives only inside the lambda, so it is gone before a refusal is shown and
    // the user does not answer a message under a busy cursor. The dates are read anew for each
    // run.
    const db::ProcedureOutcome outcome = [&] {
        framework::SqlWaitCursor wait;
        return RunFormulaTrial(*spTrialRun, m_trial, dtp_BeginDate->date(), dtp_EndDate->date());
    }();
    // Only a refusal needs handling here; after a success the grid already has its rows through
    // the data source.
    if (outcome.failed())
        framework::ShowRefusal(outcome.refusal());
}

// The total row in bold.
void TFormulaTrialRunForm::dbgrdhTrialRunGetCellParams(widgets::CellParams& params)
{
    // The field is looked up by name, and a negative index means that the result has no such
    // field. Both index checks precede the read of the value, so with no total field or a negative
    // row the font stays as it was.
    const int total = spTrialRun->fieldIndex(u"IsTotalRow");
    if (total >= 0 && params.row >= 0 && spTrialRun->value(params.row, total).toInt() == 1)
        params.font.setBold(true);
}
