#pragma once

#include "shell/UnitSysParameter.h"

#include <QString>
#include <vector>

// The host's texts for the context record, in the host runtime's string form: the
// signed 32-bit length in code units, then the UTF-16 code units, then a zero. A
// field holds the address of the first code unit, or 0 for an empty text. The pool
// owns every text it made and keeps it at the same address until the pool goes, so
// the record it fills must not outlive it.
class HostStringPool
{
public:
    HostString add(const QString& text);

private:
    std::vector<std::vector<char16_t>> m_buffers;
};
