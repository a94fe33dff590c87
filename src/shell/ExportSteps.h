#pragma once

// The steps every export takes, whatever form it opens: take the host's record and
// window over, then open the form through the factory. No C++ exception leaves an
// export: a factory that fails gives the host null (the factory shows the failure
// first where it can). Plain C++, shared by the module and its 32-bit Windows build.

#include "shell/HostRecord.h"

template <class Factory>
QWidget* OpenForHost(PHostContext context, Factory&& openForm) noexcept
{
    try {
        AdoptHostRecord(context);
        return openForm();
    } catch (...) {
        return nullptr;
    }
}
