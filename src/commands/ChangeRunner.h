#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>

namespace tally {

// One change at a time in the program, by construction. Whatever changes
// the counters or opens a dialog (the window's commands, a script's command
// over the session bus) runs inside a Turn; a command that arrives while a
// Turn is held (say, inside the nested event loop of a Retry/Cancel box) is
// not run there: it waits in a first-in, first-out queue, and the queue is
// drained one command at a time from the main event loop once the running
// change and all its dialogs have finished. A command that waited longer
// than the bound is answered "busy" instead, without running. Qt Core only.
class ChangeRunner : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void()>;
    // A script's client waits ten minutes for its answer: a queued command
    // is answered "busy" well before that.
    static constexpr std::chrono::milliseconds QueueWaitLimit = std::chrono::minutes(9);

    explicit ChangeRunner(QObject* parent = nullptr);

    // Held while a change runs, its dialogs included; nests.
    class Turn {
    public:
        explicit Turn(ChangeRunner& runner);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        ChangeRunner& m_runner;
    };

    // A change or a dialog is in progress.
    bool busy() const { return m_depth > 0; }
    int queued() const { return int(m_queue.size()); }
    // Nothing runs and nothing waits: a command submitted now runs at once.
    bool idle() const { return !busy() && m_queue.empty(); }
    void setQueueWaitLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Runs job at once inside a Turn when nothing runs and nothing waits;
    // else queues it. expired runs instead of job when the job waited past
    // the limit. True when job ran at once.
    bool submit(Job job, Job expired);

private:
    struct Pending {
        Job job;
        Job expired;
        std::chrono::steady_clock::time_point deadline;
    };
    void turnEnded();
    void scheduleDrain();
    void drainOne();
    void answerExpired();
    void armExpiry();

    std::deque<Pending> m_queue;
    int m_depth = 0;
    bool m_drainScheduled = false;
    std::chrono::milliseconds m_limit = QueueWaitLimit;
    QTimer m_expiry;
};

} // namespace tally
