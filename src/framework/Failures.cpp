/*
 * Turns exceptions into the text and detail of a message dialog. ShowFailure tests for a refusal,
 * then for a server error, which DatabaseFailureText words from a table searched by SQLSTATE
 * prefix, and otherwise shows the exception's own text. StopOnRefusal and RunOpening show a
 * refusal themselves; the first then throws SilentAbort, the second returns normally.
 */
#include "framework/Failures.h"

#include "framework/EventGuard.h"
#include "framework/SilentAbort.h"
#include "framework/UnitPub.h"
#include "platform/db/Error.h"

#include <QStringList>
#include <iterator>

namespace framework {

namespace {

// What happened and what to do, for the SQLSTATEs that begin with `prefix`; the first
// entry whose prefix matches decides, so the longer prefixes stand first.
struct StateText
{
    const char* prefix;
    const char* happened;
    const char* toDo;
};

// "42501" must precede "42", or a missing right would be reported as a missing object; "42P01"
// passes it and matches "42". The entry with the empty prefix has to stay last, because textOf
// also falls back on the last one.
const StateText stateTexts[] = {
    {"57014", "数据库执行超时，本次操作已取消", "请缩小查询范围或稍后再试"},
    {"57P0", "与数据库的连接已断开，本次操作没有完成", "请检查网络和数据库服务器，再重新操作一次"},
    {"08", "与数据库的连接已断开，本次操作没有完成", "请检查网络和数据库服务器，再重新操作一次"},
    {"55P03", "数据正被其他工作站同时修改，本次操作没有完成", "请稍后重新查询再试"},
    {"40", "数据正被其他工作站同时修改，本次操作没有完成", "请重新查询后再试"},
    {"42501", "当前操作员没有此项操作的权限，数据库拒绝了本次操作", "请联系管理员授予权限"},
    {"22", "输入的数据超出数据库允许的范围或格式不正确，没有保存", "请检查输入的数值后重新输入"},
    {"23", "数据库拒绝了本次修改，数据没有变化", "请按提示检查后重试"},
    {"P0001", "数据库拒绝了本次操作，数据没有变化", "请按提示检查后重试"},
    {"53", "数据库服务器资源不足，本次操作没有完成", "请稍后再试，或联系系统管理员"},
    {"42", "数据库中缺少本模块需要的对象，或其结构与本模块不符", "请联系系统管理员检查数据库的版本"},
    {"", "数据库操作失败", "请稍后再试；仍然失败时，请把详细信息告诉系统管理员"},
};

const StateText& textOf(const QString& sqlState)
{
    for (const StateText& text : stateTexts) {
        if (sqlState.startsWith(QLatin1String(text.prefix)))
            return text;
    }
    return *std::prev(std::end(stateTexts));
}

// One ideograph of the block U+4E00 to U+9FFF is enough; Chinese punctuation alone does not count.
bool hasChineseText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// The venue database explains its own refusals (its procedures and rules) in Chinese:
// that explanation belongs in the message. A server text in another language stays in
// the detail.
QString databaseExplanation(const db::Error& error)
{
    if (error.kind() != db::Error::Kind::Refused)
        return QString();
    // Only the first line is kept, and its closing stops are cut because DatabaseFailureText adds
    // its own: "余额不足。" becomes "余额不足".
    QString line = error.message().section(u'\n', 0, 0).trimmed();
    while (!line.isEmpty() && QStringLiteral("。！!.；;").contains(line.back()))
        line.chop(1);
    return hasChineseText(line) ? line : QString();
}

} // namespace

FailureText DatabaseFailureText(const db::Error& error)
{
    const StateText& text = textOf(error.sqlState());
    const QString explanation = databaseExplanation(error);
    QString message = QString::fromUtf8(text.happened);
    if (!explanation.isEmpty())
        message += QStringLiteral("：") + explanation;
    message += QStringLiteral("。") + QString::fromUtf8(text.toDo) + QStringLiteral("。");
    return {message, error.message()};
}

bool IsServerError(const std::exception& error)
{
    // A refusal counts even when its SQLSTATE is empty.
    const auto* databaseError = dynamic_cast<const db::Error*>(&error);
    return databaseError != nullptr &&
           (!databaseError->sqlState().isEmpty() || dynamic_cast<const db::Refusal*>(&error));
}

void ShowFailure(const std::exception& error, int checkTran)
{
    // Must come before IsServerError, which accepts refusals too and would give them the table's
    // wording.
    if (const auto* refusal = dynamic_cast<const db::Refusal*>(&error)) {
        ShowRefusal(*refusal);
        return;
    }
    if (IsServerError(error)) {
        // The static_cast holds because IsServerError is true only for a db::Error.
        const FailureText text = DatabaseFailureText(static_cast<const db::Error&>(error));
        ShowMessageDialog(text.message, text.detail, 1, checkTran, false);
        return;
    }
    ShowMessageDialog(QStringLiteral("异常"), ExceptionText(error), 1, checkTran, false);
}

void ShowRefusal(const db::Refusal& refusal, const QString& prefix)
{
    ShowMessageDialog(prefix + refusal.message(), refusal.detail(), 1, 1, false);
}

void StopOnRefusal(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const db::Refusal& refusal) {
        ShowRefusal(refusal);
        // Thrown after the dialog has closed, so the caller's action stops without a second
        // message.
        throw SilentAbort();
    }
}

void RunOpening(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const db::Refusal& refusal) {
        ShowRefusal(refusal);
    } catch (const SilentAbort&) {
        // What ended the opening has been shown.
    }
}

} // namespace framework
