// The banded-view and printer branches of the base forms: row numbers attached, the
// user's view layout and the printer's page setup kept across closing and reopening.
#include "FormFixture.h"
#include "ReportGridFixture.h"
#include "framework/UnitBaseForm.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"

#include <QFileInfo>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// A report form as the report forms build theirs: a grid with one banded view whose
// columns come from column definitions, and a component printer with a link on it.
class ReportTestForm : public TBaseForm
{
public:
    explicit ReportTestForm(const reportgrid::ColumnDefs& defs) : TBaseForm(nullptr, false)
    {
        setObjectName(QStringLiteral("ReportTestForm"));
        setWindowTitle(QStringLiteral("报表测试"));
        auto* layout = new QVBoxLayout(suiForm1->clientArea());
        grid = new TcxGrid(suiForm1->clientArea());
        grid->setObjectName(QStringLiteral("cxgrdReport"));
        layout->addWidget(grid);
        view = new grid::BandedTableView(grid);
        view->setObjectName(QStringLiteral("cxgrdTableView1"));
        grid->setView(view);
        printer = new print::ComponentPrinter(this);
        printer->setObjectName(QStringLiteral("print_CheckOutCharge"));
        printer->addGridLink(grid);
        FinishCreate();
        defs.openInto(columnDefs);
        EXPECT_TRUE(BuildBandedColumns(view, &columnDefs, true, QStringLiteral("cxgcol"), false));
    }
    ~ReportTestForm() override { BeginDestroy(); }

    TcxGrid* grid;
    grid::BandedTableView* view;
    print::ComponentPrinter* printer;
    db::DataSet columnDefs;
};

reportgrid::ColumnDefs withoutCheckoutTime()
{
    reportgrid::ColumnDefs defs;
    defs.band(10, QStringLiteral("提成"), 300, -1)
        .band(20, QStringLiteral("金额"), 200, 10)
        .band(30, QStringLiteral("人员"), 120, -1, 1)
        .column({QStringLiteral("销售经理"), QStringLiteral("StaffName"), 30, 120})
        .column({QStringLiteral("实际提成"), QStringLiteral("RealCommissionMoney"), 20, 100, 1});
    return defs;
}

} // namespace

using ReportForms = FormFixture;

TEST_F(ReportForms, RowNumbersLayoutAndPageSetupSurviveReopening)
{
    DialogResponder responder;
    QString cxFile;
    {
        ReportTestForm form(reportgrid::reportDefs());
        EXPECT_FALSE(form.view->hasIndicatorDrawHandler());
        form.show();
        EXPECT_TRUE(form.view->hasIndicatorDrawHandler());
        EXPECT_FALSE(form.view->optionsCustomize()->dataRowSizing()) << "no cx file yet";
        cxFile = form.FcxGridIniName;
        form.view->columnByName(QStringLiteral("cxgcolStaffName"))->setWidth(177);
        form.view->columnByName(QStringLiteral("cxgcolCheckoutTime"))->setVisible(false);
        form.view->moveColumn(form.view->columnByName(QStringLiteral("cxgcolRealCommissionMoney")),
                              0);
        form.printer->currentLink()->pageSetup().orientation = QPageLayout::Landscape;
        form.printer->currentLink()->pageSetup().marginTop = 22800;
    }
    ASSERT_TRUE(QFileInfo::exists(cxFile));
    EXPECT_TRUE(QSettings(cxFile, QSettings::IniFormat).childGroups().contains("cxgrdTableView1"));
    {
        QSettings other(cxFile, QSettings::IniFormat);
        other.setValue(QStringLiteral("cxgrdOtherView/Version"), 1);
    }

    // The database no longer sends the checkout time column.
    ReportTestForm again(withoutCheckoutTime());
    again.show();
    EXPECT_TRUE(again.view->optionsCustomize()->dataRowSizing());
    EXPECT_EQ(again.view->columnByName(QStringLiteral("cxgcolStaffName"))->width(), 177);
    // The move towards the fixed band kept the column in its own band, and so did the file.
    EXPECT_EQ(again.view->visibleColumns().first()->objectName(), "cxgcolStaffName");
    EXPECT_EQ(again.view->columnByName(QStringLiteral("cxgcolRealCommissionMoney"))->band(), 1);
    EXPECT_EQ(again.view->columnCount(), 2);
    EXPECT_EQ(again.printer->currentLink()->pageSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(again.printer->currentLink()->pageSetup().marginTop, 22800);
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(QSettings(cxFile, QSettings::IniFormat).value("cxgrdOtherView/Version"), 1);
}
