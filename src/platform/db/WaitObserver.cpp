/*
 * Keeps the observer scopes of each thread as a stack linked through m_outer; scopes must end
 * innermost first, on the thread that made them.
 */
#include "platform/db/WaitObserver.h"

namespace db {

namespace {

thread_local WaitObserverScope* innermost = nullptr;

} // namespace

WaitObserverScope::WaitObserverScope(WaitObserver observer)
    : m_observer(std::move(observer)), m_outer(innermost)
{
    innermost = this;
}

WaitObserverScope::~WaitObserverScope()
{
    innermost = m_outer;
}

const WaitObserver* WaitObserverScope::current()
{
    return innermost ? &innermost->m_observer : nullptr;
}

} // namespace db
