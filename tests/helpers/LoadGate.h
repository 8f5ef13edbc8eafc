#pragma once

// Holds the data store's background loads deterministically: each worker,
// once it has read the file, tells the test it has and waits until the test
// lets it go (DataStore::setLoadGate).

#include "store/BackgroundLoad.h"
#include "store/DataStore.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <functional>
#include <memory>

namespace tally::testing {

struct LoadGate {
    std::shared_ptr<QSemaphore> arrived = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> permits = std::make_shared<QSemaphore>();

    // Never leaves a worker waiting past the test.
    ~LoadGate() { permits->release(1000); }

    std::function<void()> hold() const {
        return [arrived = arrived, permits = permits] {
            arrived->release();
            permits->acquire();
        };
    }
    // Until one more worker has read the file.
    void awaitArrival() const { arrived->acquire(); }
    void open(int workers = 1) const { permits->release(workers); }
};

// Until the store's background load, if any, has settled. Turns the event
// loop by hand: a test that sent the application a quit leaves every nested
// QEventLoop (QSignalSpy::wait's too) returning at once.
inline void settleLoad(DataStore& store) {
    QTRY_VERIFY_WITH_TIMEOUT(!store.loadInFlight(), 30000);
}

// Until every worker has ended and what it posted has been handed over.
inline void awaitWorkersEnded() {
    QTRY_COMPARE_WITH_TIMEOUT(BackgroundLoader::workersRunning(), 0, 30000);
    QCoreApplication::sendPostedEvents();
}

} // namespace tally::testing
