#pragma once

#include "HostStringPool.h"
#include "shell/UnitSysParameter.h"

#include <QString>

// What the host knows when it opens a report: its session and its settings.
struct HostSession
{
    db::Connection* connection = nullptr;
    widgets::SkinTheme* theme = nullptr;
    widgets::SkinTheme* embeddedTheme = nullptr;
    QWidget* mainWindow = nullptr;
    QWidget* parentControl = nullptr;
    int staffId = 0;
    QString userName;
    QString machineIp;
    int appTag = 0;
    int funcListFlag = 0;
    QString baseDir; // ends with a separator
    int historyFlag = 0;
    QString historyConnStr;
};

// The context record the host hands to the module, with the texts it points at.
// The module keeps the record's address until the next export call, so the host
// keeps one record, filled once, for as long as it runs.
class HostContextRecord
{
public:
    HostContextRecord();
    HostContextRecord(const HostContextRecord&) = delete;
    HostContextRecord& operator=(const HostContextRecord&) = delete;

    void fill(const HostSession& session);
    PHostContext record() { return &m_record; }

private:
    THostContext m_record{};
    HostStringPool m_texts;
};
