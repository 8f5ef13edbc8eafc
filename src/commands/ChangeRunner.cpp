#include "commands/ChangeRunner.h"

namespace tally {

using Clock = std::chrono::steady_clock;

ChangeRunner::ChangeRunner(QObject* parent) : QObject(parent) {
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &ChangeRunner::answerExpired);
}

ChangeRunner::Turn::Turn(ChangeRunner& runner) : m_runner(runner) {
    ++m_runner.m_depth;
}

ChangeRunner::Turn::~Turn() {
    m_runner.turnEnded();
}

bool ChangeRunner::submit(Job job, Job expired) {
    // Behind any command already waiting, even when nothing runs right now:
    // first come, first served.
    if (idle()) {
        const Turn turn(*this);
        job();
        return true;
    }
    m_queue.push_back(Pending{std::move(job), std::move(expired), Clock::now() + m_limit});
    armExpiry();
    if (!busy())
        scheduleDrain();
    return false;
}

void ChangeRunner::turnEnded() {
    --m_depth;
    if (m_depth == 0 && !m_queue.empty())
        scheduleDrain();
}

void ChangeRunner::scheduleDrain() {
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    // From the event loop, never from inside the Turn that just ended: the
    // next command starts with nothing of the last one on the stack.
    QTimer::singleShot(0, this, [this] {
        m_drainScheduled = false;
        drainOne();
    });
}

void ChangeRunner::drainOne() {
    if (busy() || m_queue.empty())
        return;
    Pending next = std::move(m_queue.front());
    m_queue.pop_front();
    if (Clock::now() >= next.deadline) {
        next.expired();
    } else {
        const Turn turn(*this);
        next.job();
    }
    if (!busy() && !m_queue.empty())
        scheduleDrain();
    armExpiry();
}

void ChangeRunner::answerExpired() {
    // Answered while the change that holds them up still runs (its box may
    // stay open for long), so no client gives up waiting unanswered.
    const Clock::time_point now = Clock::now();
    std::deque<Pending> waiting;
    std::deque<Pending> expired;
    for (Pending& pending : m_queue)
        (pending.deadline <= now ? expired : waiting).push_back(std::move(pending));
    m_queue = std::move(waiting);
    for (Pending& pending : expired)
        pending.expired();
    armExpiry();
}

void ChangeRunner::armExpiry() {
    if (m_queue.empty()) {
        m_expiry.stop();
        return;
    }
    Clock::time_point first = m_queue.front().deadline;
    for (const Pending& pending : m_queue)
        first = std::min(first, pending.deadline);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now());
    m_expiry.start(std::max(wait, std::chrono::milliseconds(0)));
}

} // namespace tally
