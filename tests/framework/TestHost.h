#pragma once

// A host context record for the tests, filled the way the host fills it: texts are
// length-prefixed, zero-terminated UTF-16 buffers whose first code unit the field
// points at. While the object lives, HostContext points at its record.

#include "shell/UnitSysParameter.h"

#include <QString>
#include <cstring>
#include <list>
#include <vector>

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
        std::vector<char16_t>& buffer = m_texts.emplace_back(2 + text.size() + 1, u'\0');
        const std::int32_t length = std::int32_t(text.size());
        std::memcpy(buffer.data(), &length, sizeof length);
        std::memcpy(buffer.data() + 2, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        record.*field = buffer.data() + 2;
    }

    THostContext record;

private:
    PHostContext m_previous;
    std::list<std::vector<char16_t>> m_texts;
};
