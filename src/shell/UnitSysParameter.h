#pragma once

// The host's context record (HostRecord.h) on the Qt side, and the business-day
// lookup.

#include "shell/HostRecord.h"

#include <QDateTime>
#include <QString>

// The window of ApplicationHandle, or null when there is none in this process.
QWidget* ApplicationWindow();

// Reads a host text field ("" for 0).
QString HostText(HostString text);

// Date-times of the host record (ToHostDays, FromHostDays) as local wall-clock times.
double ToHostDateTime(const QDateTime& value);
QDateTime FromHostDateTime(double value);

// Runs KQ_HV_GetBusiBeginAndEndTime and fills BusiBeginTime, BusiEndTime and BusiDate.
// Failures pass to the caller as exceptions.
void LoadBusinessTimes(PHostContext context);
// LoadBusinessTimes, then the calendar date of the business day.
double GetBusinessDate(PHostContext context);
