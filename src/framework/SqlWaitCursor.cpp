/*
 * Ties a long task to the database's wait observer: each callback advances the task and hands its
 * answer back.
 */
#include "framework/SqlWaitCursor.h"

#include <QApplication>

namespace framework {

namespace {

bool readsOnly(widgets::LongTask::Stop stop)
{
    return stop == widgets::LongTask::Stop::Cancelable;
}

} // namespace

// The callback uses m_task, so m_task is declared first and outlives m_observing.
SqlWaitCursor::SqlWaitCursor(widgets::LongTask::Stop stop)
    : m_task(QApplication::activeWindow(),
             readsOnly(stop) ? QStringLiteral("查询") : QStringLiteral("处理"),
             readsOnly(stop) ? QStringLiteral("正在查询，请稍候…") : QStringLiteral("正在处理，请稍候…"),
             stop),
      m_observing([this](qint64) { return m_task.advance(0, 0); })
{
}

} // namespace framework
