// A test module with the commission module's two exports, over a small report form
// each, built the way the real module is: the host's end-to-end tests load it by file
// name until they drive the real reports.
#include "platform/widgets/TsuiEdit.h"
#include "platform/widgets/TsuiForm.h"
#include "shell/D_QMX7_ZevivivAravezuza.h"

#include <QVBoxLayout>

namespace {

class TFixtureReportForm : public TBaseForm
{
public:
    TFixtureReportForm(QWidget* owner, bool hideTitle, const QString& name)
        : TBaseForm(owner, hideTitle)
    {
        setObjectName(name);
        auto* edit = new TsuiEdit(suiForm1->clientArea());
        edit->setObjectName(QStringLiteral("edtFilter"));
        auto* layout = new QVBoxLayout(suiForm1->clientArea());
        layout->addWidget(edit);
        layout->addStretch();
        FinishCreate();
    }
};

class TFixtureSummaryForm : public TFixtureReportForm
{
public:
    TFixtureSummaryForm(QWidget* owner, bool hideTitle)
        : TFixtureReportForm(owner, hideTitle, QStringLiteral("FixtureSummaryForm"))
    {
    }
};

class TFixtureDetailForm : public TFixtureReportForm
{
public:
    TFixtureDetailForm(QWidget* owner, bool hideTitle)
        : TFixtureReportForm(owner, hideTitle, QStringLiteral("FixtureDetailForm"))
    {
    }
};

} // namespace

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarPerfCommission(PHostContext context, std::uint32_t /*reserved*/)
{
    return OpenReportForHost<TFixtureSummaryForm>(context);
}

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarCommissionPerfDetail(PHostContext context, std::uint32_t /*reserved*/)
{
    return OpenReportForHost<TFixtureDetailForm>(context);
}
