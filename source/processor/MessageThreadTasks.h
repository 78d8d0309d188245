#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>

// "The audio thread flags, the message thread acts": work that the audio thread notices but must
// not do itself (file access, list work, editor updates) is requested by raising a flag, which a
// timer on the message thread polls. Raising a flag never blocks and never allocates.
class MessageThreadTasks : private juce::Timer
{
public:
    enum Task
    {
        SortPresets,
        RecorderWork,
        numTasks
    };

    MessageThreadTasks();
    ~MessageThreadTasks() override;

    // Message thread, before the task is first raised.
    void setHandler (Task task, std::function<void()> handler);

    // Any thread.
    void raise (Task task) noexcept { flags[(size_t) task].store (true, std::memory_order_release); }

    // Runs every raised task now; message thread. The timer calls it too.
    void runPending();

private:
    void timerCallback() override { runPending(); }

    std::array<std::atomic<bool>, numTasks> flags {};
    std::array<std::function<void()>, numTasks> handlers;
};
