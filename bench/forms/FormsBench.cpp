// Opening a form with 10 buttons and a navigator: its 22 rights checked in one round trip
// (the base form's creation) against one query per function key, on a clone of the venue
// database with some rights withdrawn. Prints the round trips of each way, whether both
// leave the same buttons enabled, and the time of the batched opening over the
// sequential one (medians of alternating rounds: the machine is shared).

#include "framework/FormComponents.h"
#include "framework/UnitBaseForm.h"
#include "framework/UnitPub.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Connection.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "shell/UnitSysParameter.h"
#include "support/BenchHost.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

using bench::median;
using bench::nanosecondsOf;
using bench::roundTripsOf;

constexpr int buttonCount = 10;
// An odd number of samples has a single middle one, so one slow round on the shared machine cannot
// move the median far.
constexpr int rounds = 31;
// The host, the withdrawn rights and the key-by-key check must all use this one staff member, or
// the two ways would answer for different people.
constexpr int staffId = 1001;

// The same controls are built for both ways of checking, and only the constructor's argument
// decides whether the rights are applied during construction or left to applyRightsKeyByKey.
class BenchForm : public TBaseForm
{
public:
    enum class Rights { CheckedAtCreation, LeftToTheCaller };

    explicit BenchForm(Rights rights)
    {
        // This name is the middle part of every right's key and must match the ".BenchForm."
        // literal in main, or the withdrawals there would miss this form's controls.
        setObjectName(QStringLiteral("BenchForm"));
        setWindowTitle(QStringLiteral("基准窗体"));
        auto* layout = new QVBoxLayout(suiForm1->clientArea());
        for (int i = 0; i < buttonCount; ++i) {
            auto* button = new TsuiButton(QStringLiteral("按钮%1").arg(i), suiForm1->clientArea());
            button->setObjectName(QStringLiteral("btn_%1").arg(i));
            layout->addWidget(button);
        }
        navigator = new TZorvanNavigator(suiForm1->clientArea());
        navigator->setObjectName(QStringLiteral("nvgItems"));
        layout->addWidget(navigator);
        // This comes last, when the buttons and the navigator exist and carry the names their keys
        // are built from.
        if (rights == Rights::CheckedAtCreation)
            FinishCreate();
    }

    // The layout's parent widget owns the navigator, so this pointer is valid as long as the form
    // lives and must not be deleted through it.
    TZorvanNavigator* navigator = nullptr;
};

// The way without batching: one KQ_FN_CheckFunc query per function key.
void applyRightsKeyByKey(BenchForm& form, const QString& dllName)
{
    // A button's key ends in ".BenchForm.btn_3", while a navigator key has one part more, as in
    // ".BenchForm.nvgItems.Delete".
    const QString prefix = dllName + u'.' + form.objectName() + u'.';
    for (QObject* component : framework::Components(&form)) {
        if (auto* button = qobject_cast<TsuiButton*>(component)) {
            if (!CheckFuncRight(prefix + button->objectName(), staffId))
                button->SetCheckEnabled(false);
        }
    }
    // The cast relies on the button kinds being numbered from 0 without gaps.
    for (int kind = 0; kind < navigateBtnCount; ++kind) {
        const auto navigateKind = TZorvanNavigateBtn(kind);
        if (!CheckFuncRight(prefix + form.navigator->objectName() + u'.' +
                                navigateBtnName(navigateKind),
                            staffId))
            form.navigator->setCheck(navigateKind, false);
    }
}

std::unique_ptr<BenchForm> openSequentially()
{
    auto form = std::make_unique<BenchForm>(BenchForm::Rights::LeftToTheCaller);
    applyRightsKeyByKey(*form, GetModuleBaseName());
    return form;
}

std::unique_ptr<BenchForm> openBatched()
{
    return std::make_unique<BenchForm>(BenchForm::Rights::CheckedAtCreation);
}

// The buttons come first in component order, then the navigator's kinds, so two vectors compare
// position by position only for forms built the same way. A navigator kind counts as enabled only
// if it is both enabled and passes its rights check.
QVector<bool> enabledStates(BenchForm& form)
{
    QVector<bool> states;
    for (QObject* component : framework::Components(&form)) {
        if (auto* button = qobject_cast<TsuiButton*>(component))
            states.append(button->isEnabled());
    }
    for (int kind = 0; kind < navigateBtnCount; ++kind)
        states.append(form.navigator->isKindEnabled(TZorvanNavigateBtn(kind)) &&
                      form.navigator->check(TZorvanNavigateBtn(kind)));
    return states;
}

void withdraw(db::Connection& connection, const QString& key)
{
    connection.run(
        QStringLiteral("INSERT INTO kq_tbl_funcrightwithdrawn (funckey, staffid) VALUES ($1, $2)"),
        {key, staffId});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        testsupport::TestDatabase database;
        db::Connection connection;
        connection.open(database.connectionString());
        // Locals are destroyed in reverse order, so the host goes before the directory and the
        // connection it was given, and the database clone goes last.
        QTemporaryDir baseDir;
        bench::BenchHost host(connection, baseDir.path() + u'/', staffId);
        const QString prefix = GetModuleBaseName() + QStringLiteral(".BenchForm.");
        // Rights are the venue's administration, written by the owner.
        db::Connection owner;
        owner.open(database.ownerConnectionString());
        // The withdrawals must precede the first opening, because rights are read while a form
        // opens. They cover both kinds of key, so the comparison of states has disabled buttons
        // and a disabled navigator kind to find.
        withdraw(owner, prefix + QStringLiteral("btn_3"));
        withdraw(owner, prefix + QStringLiteral("btn_7"));
        withdraw(owner, prefix + QStringLiteral("nvgItems.Delete"));

        // Both forms outlive the counting lambdas so that their states can be compared afterwards,
        // outside the counted round trips.
        std::unique_ptr<BenchForm> batched;
        std::unique_ptr<BenchForm> sequential;
        const qint64 batchTrips = roundTripsOf(connection, [&] { batched = openBatched(); });
        const qint64 sequentialTrips =
            roundTripsOf(connection, [&] { sequential = openSequentially(); });
        const bool sameStates = enabledStates(*batched) == enabledStates(*sequential);

        QVector<qint64> batchTimes;
        QVector<qint64> sequentialTimes;
        for (int round = 0; round < rounds; ++round) {
            // The returned form is dropped at the end of the statement, so each sample covers
            // destroying the form as well as opening it, equally for both ways.
            sequentialTimes.append(nanosecondsOf([] { openSequentially(); }));
            batchTimes.append(nanosecondsOf([] { openBatched(); }));
        }
        std::printf("forms.rights_round_trips: %lld\n", batchTrips);
        std::printf("forms.rights_sequential_round_trips: %lld\n", sequentialTrips);
        std::printf("forms.rights_same_enabled_states: %s\n", sameStates ? "yes" : "no");
        std::printf("forms.open_time_ratio: %.3f\n",
                    double(median(batchTimes)) / double(median(sequentialTimes)));
        // A mismatch fails the run even though the figures are already printed, since a time ratio
        // means little if the two ways grant different rights.
        return sameStates ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench forms: %s\n", error.what());
        return 1;
    }
}
