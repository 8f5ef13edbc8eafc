// bench_pg [--smoke]: the PostgreSQL store's figures on a server of its own.
//   raise latency      one client raising one counter: apply() start to the
//                      commit's answer, median, 99th percentile and worst
//   raises per second  1, 4 and 16 clients (a thread and a connection each)
//                      on one counter (they queue on its row lock) and on 16
//   notification       a raise on one connection to the change watch's
//                      signal on another, from the start of the raise
// --smoke runs each once at its smallest and judges nothing.
#include "pgstore/PgChangeWatch.h"
#include "pgstore/PgConnection.h"
#include "pgstore/PgCounters.h"
#include "pgstore/PgSchema.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace tally;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Counters = 16;

QString g_dir;

bool server(const char* action) {
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(TALLYROLL_PG_SERVER_SCRIPT),
                                          QString::fromLatin1(action), g_dir});
    return script.waitForFinished(180000) && script.exitCode() == 0;
}

QString url() {
    return QStringLiteral("host=") + g_dir + QStringLiteral(" user=tallyroll dbname=tallyroll");
}

std::unique_ptr<PgCounters> openCounters() {
    Result<std::unique_ptr<PgCounters>> counters =
        PgCounters::open(url(), vba::LocaleProfile::current(), QStringLiteral("bench"));
    if (!counters)
        qFatal("open: %s", qPrintable(counters.error().description));
    return std::move(counters.value());
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<Clock::duration> samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    std::printf("%-44s n=%-6zu median %7.3f ms  p99 %7.3f ms  worst %7.3f ms\n", what, n,
                ms(samples[n / 2]), ms(samples[std::min(n - 1, n * 99 / 100)]), ms(samples.back()));
}

// Raises the row as this client last saw it, as a window does: with other
// clients on the same counter, the value it saw is often gone.
bool raise(PgCounters& counters, PgRow& row) {
    const Result<ChangeResult> done = counters.apply(
        ItemOperation::step(row.id, row.item, StepDirection::Up), QUuid::createUuid());
    if (!done || !done.value().done())
        return false;
    row.item = done.value().item;
    return true;
}

void raiseLatency(int count) {
    std::unique_ptr<PgCounters> counters = openCounters();
    PgRow row = counters->rows().value().value(0);
    std::vector<Clock::duration> samples;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (!raise(*counters, row))
            qFatal("raise failed");
        samples.push_back(Clock::now() - start);
    }
    report("raise latency (local socket)", samples);
}

void throughput(int clients, bool oneCounter, std::chrono::milliseconds duration) {
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<std::vector<Clock::duration>> latencies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::unique_ptr<PgCounters> counters = openCounters();
            PgRow row = counters->rows().value().value(oneCounter ? 0 : c % Counters);
            while (!go)
                std::this_thread::yield();
            while (!stop) {
                const auto start = Clock::now();
                if (!raise(*counters, row))
                    qFatal("raise failed");
                latencies[static_cast<size_t>(c)].push_back(Clock::now() - start);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // all connected
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(duration);
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<Clock::duration> all;
    for (const auto& one : latencies)
        all.insert(all.end(), one.begin(), one.end());
    char what[80];
    std::snprintf(what, sizeof what, "%2d clients, %s: %8.0f raises/s", clients,
                  oneCounter ? "one counter " : "16 counters", double(all.size()) / seconds);
    report(what, all);
}

void notificationLatency(int count) {
    PgChangeWatch watch(url());
    if (!watch.start())
        qFatal("watch: %s", qPrintable(watch.fault()));
    std::atomic<qint64> raisedAt{0};
    std::atomic<int> received{0};
    std::vector<Clock::duration> samples;
    QObject::connect(&watch, &PgChangeWatch::changed, [&] {
        samples.push_back(Clock::now() - Clock::time_point(Clock::duration(raisedAt.load())));
        ++received;
    });
    std::thread desk([&] {
        std::unique_ptr<PgCounters> counters = openCounters();
        PgRow row = counters->rows().value().value(1);
        for (int i = 0; i < count; ++i) {
            const int before = received;
            raisedAt = Clock::now().time_since_epoch().count();
            if (!raise(*counters, row))
                qFatal("raise failed");
            const auto deadline = Clock::now() + std::chrono::seconds(5);
            while (received == before && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The loop sleeps until the watch's socket wakes it, as the program's
    // own loop does; the timer only ends the wait at the end.
    QTimer wake;
    wake.start(50);
    while (received < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    desk.join();
    report("notification: raise start to watch signal", samples);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool smoke = application.arguments().contains(QStringLiteral("--smoke"));
    g_dir = QStringLiteral("/tmp/tallyroll-pg-bench-") + QString::number(application.applicationPid());
    if (!server("start"))
        qFatal("cannot start the benchmark's server");
    {
        // Commits made durable as a real server makes them: the test
        // servers skip fsync.
        Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url());
        if (!connection ||
            !QSqlQuery(QSqlDatabase::database(connection.value()->connectionName(), false))
                 .exec(QStringLiteral("ALTER SYSTEM SET fsync = on")))
            qFatal("cannot turn fsync on");
    }
    if (!server("crash") || !server("restart"))
        qFatal("cannot restart the benchmark's server");
    {
        Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url());
        if (!connection || !createPgSchema(*connection.value()))
            qFatal("cannot create the schema");
        QVector<NumberItem> items;
        for (int i = 0; i < Counters; ++i)
            items.append({QStringLiteral("counter %1").arg(i, 2, 10, QLatin1Char('0')), 0,
                          QStringLiteral("\"INV-\"000000")});
        if (!openCounters()->importItems(items, true))
            qFatal("cannot import the counters");
    }
    raiseLatency(smoke ? 5 : 3000);
    const auto duration = std::chrono::milliseconds(smoke ? 100 : 3000);
    for (int clients : {1, 4, 16}) {
        throughput(clients, true, duration);
        throughput(clients, false, duration);
        if (smoke)
            break;
    }
    notificationLatency(smoke ? 3 : 300);
    server("stop");
    return 0;
}
