// Button rights: one KQ_FN_CheckFunc per function key; a form sends all its keys in
// one round trip.
#include "framework/UnitPub.h"

#include "framework/FormComponents.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "shell/UnitSysParameter.h"

namespace {

// KQ_FN_CheckFunc returns 0 for an allowed function; anything else, null included,
// withholds it.
bool allowedBy(const QVariant& used)
{
    return !used.isNull() && used.toInt() == 0;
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
