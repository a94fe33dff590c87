#pragma once

// The one way the module tells the user about a failure. A procedure's refusal shows its
// own message and detail, with the open-transaction check; an error of the server (a
// db::Error with its SQLSTATE, a lost connection among them) says in Chinese what
// happened and what to do, chosen by its SQLSTATE class, with the server's own text as
// the detail; any other failure, one the client found itself included, is an "异常"
// with its text.

#include <QString>
#include <exception>
#include <functional>

namespace db {
class Error;
class Refusal;
} // namespace db

namespace framework {

struct FailureText
{
    QString message;
    QString detail;
};

// A database error in the user's words.
FailureText DatabaseFailureText(const db::Error& error);

// A procedure's refusal, or a db::Error that carries a SQLSTATE.
bool IsServerError(const std::exception& error);

// Shows a failure in the message dialog; `checkTran` is the dialog's open-transaction
// check for a database error (a refusal always has it, as every procedure's does).
void ShowFailure(const std::exception& error, int checkTran);

// A procedure's refusal: its message after `prefix`, its detail, the open-transaction
// check.
void ShowRefusal(const db::Refusal& refusal, const QString& prefix = QString());

// Runs a handler whose caller carries its own action out unless the handler stops it
// with a silent abort (the navigator's OnClick): a refusal is shown first, then stops
// the action as the silent abort; other failures pass on.
void StopOnRefusal(const std::function<void()>& handler);

// Runs the opening steps of a dialog that shows whatever they loaded when they end
// early: a refusal (the page visit's) is shown and ends them, as a silent abort does;
// other failures pass on.
void RunOpening(const std::function<void()>& steps);

} // namespace framework
