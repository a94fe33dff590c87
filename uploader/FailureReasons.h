#pragma once

#include "platform/db/Error.h"

#include <QString>

// The reasons of failed uploads as the venue's failure list shows them, and how a failure
// of the head office's side is told apart: out of reach (worth another attempt) or an
// answer of the head office itself.
namespace uploader::reasons {

// The longest reason the uploader reports (the venue keeps up to 1,000 characters), and the
// longest reason of a refusal that the head office may send.
constexpr int reasonLimit = 500;
constexpr int refusalLimit = 400;

// True when the failure is the head office's or the venue's server being out of reach, gone
// in the middle, busy or not answering in time: another attempt may succeed.
bool isUnavailable(const db::Error& error);
bool isTimeout(const db::Error& error);

QString unreachable(const db::Error& error, int retries);
QString timedOut(int seconds, int retries);
QString refused(const QString& headOfficeReason);
QString headOfficeFailed(const db::Error& error);
QString malformedAnswer(const QString& what);

} // namespace uploader::reasons
