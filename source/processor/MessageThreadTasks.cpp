/*
 * Polls every 20 ms. runPending clears each flag before calling its handler, so a raise during the
 * handler runs on the next poll, and a raise with no handler is dropped.
 */
#include "MessageThreadTasks.h"

#include <utility>

MessageThreadTasks::MessageThreadTasks()
{
    startTimer (20);
}

MessageThreadTasks::~MessageThreadTasks()
{
    stopTimer();
}

void MessageThreadTasks::setHandler (Task task, std::function<void()> handler)
{
    handlers[(size_t) task] = std::move (handler);
}

void MessageThreadTasks::runPending()
{
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i].exchange (false, std::memory_order_acq_rel) && handlers[i])
            handlers[i]();
}
