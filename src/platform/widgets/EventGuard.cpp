/*
 * Runs event callbacks so that what they throw is sorted by type: ActionAborted is dropped, and
 * the rest goes to one process-wide handler, or to the Qt log while that handler is empty.
 */
#include "platform/widgets/EventGuard.h"

#include "platform/widgets/ActionAborted.h"

#include <QtGlobal>

namespace widgets {

namespace {

std::function<void(const std::exception&)>& unhandledErrorHandler()
{
    // Made on the first call, so a handler can be set even during static initialisation.
    static std::function<void(const std::exception&)> handler;
    return handler;
}

void reportUnhandled(const std::exception& error)
{
    if (unhandledErrorHandler())
        unhandledErrorHandler()(error);
    else
        qCritical("unhandled error in an event handler: %s", error.what());
}

} // namespace

void runGuarded(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (const ActionAborted&) {
        // Dropped on purpose, without a message.
    } catch (const std::exception& error) {
        reportUnhandled(error);
    } catch (...) {
        // A thrown value that is no std::exception has no what(), so the handler gets a fixed
        // text.
        reportUnhandled(std::runtime_error("unknown exception"));
    }
}

void setUnhandledErrorHandler(std::function<void(const std::exception&)> handler)
{
    unhandledErrorHandler() = std::move(handler);
}

} // namespace widgets
