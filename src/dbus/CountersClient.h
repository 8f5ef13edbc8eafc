#pragma once

#include "commands/CounterCommands.h"

#include <QDBusConnection>
#include <memory>

class CountersProxy;

namespace tally {

// The command line's side of the Counters interface: each command a call
// to the running program through the proxy generated from the interface's
// XML, and a D-Bus error back as the failure it names.
class CountersClient : public CounterCommands {
public:
    // callTimeoutMs bounds each call's wait for the program's answer.
    explicit CountersClient(const QDBusConnection& connection, int callTimeoutMs = -1);
    ~CountersClient() override;

    CommandOutcome list() override;
    CommandOutcome get(const QString& name) override;
    CommandOutcome step(const QString& name, StepDirection direction, bool copy) override;
    CommandOutcome copy(const QString& name) override;
    CommandOutcome show() override;

    // The store the running program works with, as `tallyroll store` shows
    // it ("file" or a URL without its password), in the outcome's text. A
    // program without the method (older than the PostgreSQL store) served
    // the data file only: "file".
    CommandOutcome storeShown();

private:
    std::unique_ptr<CountersProxy> m_proxy;
};

} // namespace tally
