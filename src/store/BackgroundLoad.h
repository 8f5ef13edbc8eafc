#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"
#include "store/DataFile.h"
#include "store/FileVersion.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace tally {

// What one read of the data file on a worker thread found.
struct LoadedVersion {
    // Which load this is: the owner drops a result whose number is no longer
    // the one it waits for (a newer load, a read or a save of its own since).
    quint64 generation = 0;
    // The version the load was started for, and the version of the bytes it
    // read (all zero when the file did not open).
    FileVersion seen;
    FileVersion read;
    Result<DataDocument> document = Error{};
};

// Reads the data file on a thread of its own, so that a large file costs the
// owner's thread (the window's, which also answers the session bus) nothing,
// and hands what it found to the owner's thread as a queued call. The worker
// owns copies of everything it reads from: when the owner is gone before it
// ends, or stops waiting for it, it ends on its own and delivers nowhere.
class BackgroundLoader {
public:
    struct Request {
        quint64 generation = 0;
        FileVersion seen;
        QString path;
        vba::LocaleProfile locale;
        std::chrono::milliseconds budget = MaxDataLoadTime;
        // Run on the worker between its read and its delivery: tests hold
        // the worker with it, the file read and its result not yet handed on.
        std::function<void()> gate;
    };
    using Deliver = std::function<void(const std::shared_ptr<LoadedVersion>&)>;

    // Results are delivered on receiver's thread, while it lives.
    explicit BackgroundLoader(QObject* receiver);
    // Every running worker delivers nowhere from now on.
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    // Starts a worker; deliver runs on the receiver's thread with its result.
    void start(Request request, Deliver deliver);

    // Workers of every loader that have not ended yet, abandoned ones too.
    static int workersRunning();

private:
    struct Channel;
    std::shared_ptr<Channel> m_channel;
};

} // namespace tally
