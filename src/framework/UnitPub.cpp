// The common services: module names, single values, the message dialog, form relayout
// and grid layouts. Rights, themes, the function list and connections have files of
// their own (UnitPubRights, UnitPubTheme, UnitPubFuncList, UnitPubConnections).
#include "framework/UnitPub.h"

#include "framework/EventGuard.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/widgets/TDBGridEh.h"
#include "shell/UnitSysParameter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QResizeEvent>
#include <QVector>
#include <dlfcn.h>

QString ModuleIniFileName;

QString GetModuleBaseName()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&GetModuleBaseName), &info) == 0 ||
        info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).completeBaseName();
}

QString GetSingleValue(const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return QString();
    db::Query query(HostContext->Connection);
    query.setSql(sql);
    query.open();
    if (query.isEmpty())
        return QString();
    return query.value(0, 0).toString();
}

namespace {

struct DialogButton
{
    const char* caption;
    int result;
};

// The buttons of each kind, first to last; kinds other than 2 to 4 show one OK.
QVector<DialogButton> buttonsOfKind(int kind)
{
    switch (kind) {
    case 2:
        return {{"否(&N)", 7}, {"是(&Y)", 6}};
    case 3:
        return {{"取消(&C)", 2}, {"是(&Y)", 6}, {"否(&N)", 7}};
    case 4:
        return {{"取消(&C)", 2}, {"保存(&S)", 6}, {"不保存(&N)", 7}};
    default:
        return {{"确定(&O)", 1}};
    }
}

// Runs the open-transaction check; its failure becomes part of the detail. A connection that
// is not open holds no transaction (the server undid it with the session), and its failure
// is already the message: it is not said twice.
QString checkTransactionFailure()
{
    if (HostContext->Connection == nullptr || !HostContext->Connection->isOpen())
        return QString();
    try {
        db::Query query(HostContext->Connection);
        query.setSql(QStringLiteral("EXEC KQ_HV_CheckTran"));
        query.execSql();
    } catch (const std::exception& error) {
        return framework::ExceptionText(error);
    }
    return QString();
}

} // namespace

int ShowMessageDialog(const QString& msg, const QString& detail, int kind, int checkTran,
                      bool optionFlag)
{
    TZorvanMessageDialog dialog(ApplicationWindow());
    dialog.setTitle(QStringLiteral("信息提示"));
    QString detailText = detail;
    if (HostContext != nullptr) {
        dialog.setFileTheme(HostContext->Theme);
        dialog.setUIStyle(widgets::UIStyle::FromThemeFile);
        if (checkTran == 1) {
            const QString failure = checkTransactionFailure();
            if (!failure.isEmpty())
                detailText += (detailText.isEmpty() ? QString() : QStringLiteral("\n")) + failure;
        }
    } else {
        dialog.setUIStyle(widgets::UIStyle::DeepBlue);
    }
    dialog.setMessageText(msg.isEmpty() ? QStringLiteral("错误!") : msg);
    dialog.setDetailText(detailText);
    const QVector<DialogButton> buttons = buttonsOfKind(kind);
    dialog.setButtonCount(int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i) {
        dialog.setButtonCaption(i + 1, QString::fromUtf8(buttons[i].caption));
        dialog.setButtonResult(i + 1, buttons[i].result);
    }
    dialog.setOptionFlag(optionFlag);
    const int result = dialog.ShowModal();
    if (kind == 2 && result != 6)
        return 7;
    return result;
}

void RelayoutForm(QWidget* form)
{
    if (form == nullptr)
        return;
    QResizeEvent event(form->size(), form->size());
    QCoreApplication::sendEvent(form, &event);
}

void SaveGridLayout(TDBGridEh* grid, const QString& section)
{
    grid->saveLayout(ModuleIniFileName, section);
}

void RestoreGridLayout(TDBGridEh* grid, const QString& section)
{
    grid->restoreLayout(ModuleIniFileName, section);
}
