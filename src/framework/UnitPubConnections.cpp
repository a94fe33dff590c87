// Connections of a form's data components: the host's, or in history mode a history
// connection that the form owns.
#include "framework/UnitPub.h"

#include "framework/FormComponents.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "shell/UnitSysParameter.h"

#include <QWidget>

namespace {

constexpr int historyConnectTimeoutSeconds = 3;

bool isHistoryMode(const QString& dllName)
{
    const bool historyApp = HostContext->AppTag == 8 || HostContext->AppTag == 33;
    return (HostContext->HistoryFlag == 1 && historyApp) ||
           dllName == QLatin1String("D_HistoryReport") ||
           dllName == QLatin1String("D_QPNHistoryReport");
}

// The first class that matches decides.
void bindComponent(QObject* component, db::Connection* connection)
{
    if (auto* proc = qobject_cast<db::StoredProc*>(component)) {
        proc->setConnection(connection);
        proc->setTimeout(0);
    } else if (auto* query = qobject_cast<db::Query*>(component)) {
        query->setConnection(connection);
    } else if (auto* codes = qobject_cast<TComboBoxCode*>(component)) {
        codes->SetConnection(connection);
    } else if (auto* lookup = qobject_cast<TDictionaryExEdit*>(component)) {
        lookup->SetConnection(connection);
    }
}

} // namespace

void OpenHistoryConnection(db::Connection*& connection, const QString& formName)
{
    connection->setObjectName(QStringLiteral("acnHistoryDB") + formName);
    try {
        // The connection string holds the history server's credentials: it is handed to
        // the driver and never written anywhere, not even into the message.
        connection->open(HostText(HostContext->HistoryConnStr), historyConnectTimeoutSeconds);
    } catch (const std::exception&) {
        if (formName != QLatin1String("Temp_Operate"))
            ShowMessageDialog(QStringLiteral("连接历史库服务器失败，请检查配置文件正确！"),
                              QString(), 1, 0, false);
        HostContext->HistoryState = 0;
    }
}

void AssignConnections(QWidget* form, const QString& dllName)
{
    if (form == nullptr)
        return;
    db::Connection* connection = HostContext->Connection;
    if (isHistoryMode(dllName)) {
        // The form owns its history connection: it goes with the form.
        connection = new db::Connection(form);
        OpenHistoryConnection(connection, form->objectName());
    }
    for (QObject* component : framework::Components(form))
        bindComponent(component, connection);
}
