#pragma once

// A host context record for the tests, filled the way the host fills it: its texts are
// the host's own strings (HostStringPool). While the object lives, HostContext points
// at its record.

#include "HostStringPool.h"
#include "shell/UnitSysParameter.h"

#include <QString>
#include <cstring>

class TestHost
{
public:
    TestHost() : m_previous(HostContext)
    {
        std::memset(&record, 0, sizeof record);
        HostContext = &record;
    }
    ~TestHost() { HostContext = m_previous; }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    void setText(HostString THostContext::*field, const QString& text)
    {
        record.*field = m_texts.add(text);
    }

    THostContext record;

private:
    PHostContext m_previous;
    HostStringPool m_texts;
};
