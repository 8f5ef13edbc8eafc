#include "store/BackgroundLoad.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <thread>

namespace tally {

namespace {
std::atomic<int> runningWorkers{0};
} // namespace

// Where a worker delivers: the receiver is cleared under the mutex before it
// can go away, and a worker posts only under the same mutex, so nothing is
// ever posted to an object that no longer exists (and Qt discards what was
// posted to it once it is destroyed).
struct BackgroundLoader::Channel {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

BackgroundLoader::BackgroundLoader(QObject* receiver) : m_channel(std::make_shared<Channel>()) {
    m_channel->receiver = receiver;
}

BackgroundLoader::~BackgroundLoader() {
    const std::lock_guard guard(m_channel->mutex);
    m_channel->receiver = nullptr;
}

int BackgroundLoader::workersRunning() {
    return runningWorkers.load();
}

void BackgroundLoader::start(Request request, Deliver deliver) {
    ++runningWorkers;
    // Detached: nothing waits for a worker that may be stuck in a read (a
    // hung network file system); it holds nothing of its owner's.
    std::thread([channel = m_channel, request = std::move(request),
                 deliver = std::move(deliver)] {
        auto loaded = std::make_shared<LoadedVersion>();
        loaded->generation = request.generation;
        loaded->seen = request.seen;
        loaded->document =
            readDataDocument(request.path, request.locale, &loaded->read, request.budget);
        if (request.gate)
            request.gate();
        {
            const std::lock_guard guard(channel->mutex);
            if (channel->receiver) {
                QMetaObject::invokeMethod(
                    channel->receiver, [deliver, loaded] { deliver(loaded); },
                    Qt::QueuedConnection);
            }
        }
        --runningWorkers;
    }).detach();
}

} // namespace tally
