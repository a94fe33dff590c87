// Button rights: one KQ_FN_CheckFunc per function key; a form sends all its keys in
// one round trip.
#include "framework/UnitPub.h"

#include "framework/FormComponents.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "shell/UnitSysParameter.h"

#include <QWidget>
#include <functional>

namespace {

// KQ_FN_CheckFunc returns 0 for an allowed function; anything else, null included,
// withholds it.
bool allowedBy(const QVariant& used)
{
    return !used.isNull() && used.toInt() == 0;
}

// One function key of a form and what withdrawing its right does.
struct GuardedFunction
{
    QString key;
    std::function<void()> withdraw;
};

// The navigator's kinds in the order their rights are checked.
constexpr TZorvanNavigateBtn navigatorRightOrder[] = {
    TZorvanNavigateBtn::First,  TZorvanNavigateBtn::Prior,     TZorvanNavigateBtn::Next,
    TZorvanNavigateBtn::Last,   TZorvanNavigateBtn::Insert,    TZorvanNavigateBtn::Delete,
    TZorvanNavigateBtn::Edit,   TZorvanNavigateBtn::BatchEdit, TZorvanNavigateBtn::Save,
    TZorvanNavigateBtn::Cancel, TZorvanNavigateBtn::Refresh,   TZorvanNavigateBtn::SwitchBrowse};

QVector<GuardedFunction> guardedFunctions(QWidget* form, const QString& dllName)
{
    const QString prefix = dllName + u'.' + form->objectName() + u'.';
    QVector<GuardedFunction> functions;
    for (QObject* component : framework::Components(form)) {
        if (qobject_cast<TsuiButton*>(component) || qobject_cast<TsuiArrowButton*>(component)) {
            auto* button = static_cast<widgets::PermissionButton*>(component);
            functions.append(
                {prefix + component->objectName(), [button] { button->SetCheckEnabled(false); }});
        } else if (auto* navigator = qobject_cast<TZorvanNavigator*>(component)) {
            for (TZorvanNavigateBtn kind : navigatorRightOrder)
                functions.append({prefix + navigator->objectName() + u'.' + navigateBtnName(kind),
                                  [navigator, kind] { navigator->setCheck(kind, false); }});
        }
    }
    return functions;
}

// The rights of all keys in one round trip: the same check as CheckFuncRight, with the
// key and staff id bound as parameters.
QVector<bool> checkFuncRights(const QVector<GuardedFunction>& functions, int staffId)
{
    QVector<db::BatchStatement> statements;
    for (const GuardedFunction& function : functions)
        statements.append(
            {QStringLiteral("SELECT dbo.KQ_FN_CheckFunc($1, $2) Used"), {function.key, staffId}});
    const QVector<db::BatchResult> results = HostContext->Connection->batch(statements);
    QVector<bool> rights;
    for (const db::BatchResult& result : results) {
        if (!result.ok())
            throw *result.error;
        rights.append(!result.rows.rows.isEmpty() && allowedBy(result.rows.rows.first().value(0)));
    }
    return rights;
}

} // namespace

bool CheckFuncRight(const QString& funcKey, int staffId)
{
    if (funcKey.isEmpty())
        return false;
    db::Query query(HostContext->Connection);
    query.setSql(QStringLiteral("SELECT dbo.KQ_FN_CheckFunc(") + db::sql::quoteText(funcKey) +
                 QStringLiteral(",") + db::sql::number(qlonglong(staffId)) +
                 QStringLiteral(") Used "));
    query.open();
    return !query.isEmpty() && allowedBy(query.fieldValue(u"Used"));
}

void ApplyFuncRights(QWidget* form, const QString& dllName)
{
    const QVector<GuardedFunction> functions = guardedFunctions(form, dllName);
    if (functions.isEmpty())
        return;
    const QVector<bool> rights = checkFuncRights(functions, HostContext->StaffID);
    for (int i = 0; i < functions.size(); ++i) {
        if (!rights.at(i))
            functions.at(i).withdraw();
    }
}
