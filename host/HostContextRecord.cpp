/*
 * Copies the host's session into the record passed to the module, keeping the texts in a pool
 * owned by the same object, so the record must not outlive it.
 */
#include "HostContextRecord.h"

#include <QWidget>

HostContextRecord::HostContextRecord()
{
    // The module sets this to 0 when the history database cannot be opened.
    m_record.HistoryState = 1;
}

void HostContextRecord::fill(const HostSession& session)
{
    m_record.Connection = session.connection;
    m_record.Theme = session.theme;
    m_record.EmbeddedTheme = session.embeddedTheme;
    m_record.MachineIp = m_texts.add(session.machineIp);
    // winId() creates the native window if there is none yet; without a main window the handle is
    // 0.
    m_record.AppHandle = session.mainWindow ? std::uintptr_t(session.mainWindow->winId()) : 0;
    m_record.ParentControl = session.parentControl;
    m_record.StaffID = session.staffId;
    m_record.UserName = m_texts.add(session.userName);
    m_record.AppTag = session.appTag;
    m_record.FuncListFlag = session.funcListFlag;
    m_record.BaseDir = m_texts.add(session.baseDir);
    m_record.HistoryFlag = session.historyFlag;
    m_record.HistoryConnStr = m_texts.add(session.historyConnStr);
}
