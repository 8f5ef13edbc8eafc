// How long the reader takes over hostile files, and the peak memory it needs
// for each (the same files tst_hostilefiles checks the outcome of), and how
// many changed files a store reloads per second when every poll finds a new
// version (the rate the outside-changes race depends on). And the step race:
// two command-line processes and the program, 1,000 steps in all with the
// program's Retry and Cancel answered at random; StepsReportedOnce is 1 when
// every step reported done is in the file exactly once and no number was
// copied twice. And how long the thread that polls the file stops answering
// while a 16 MiB file loads: the longest gap between 1 ms timer ticks, the
// load on that thread itself (as the window loaded before) against the load
// on a worker (the window's change watch now).
#include "reliability/HostileDocuments.h"
#include "reliability/StepRace.h"
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"
#include "helpers/FileBytes.h"
#include "helpers/ResourceProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

using tally::NumberItem;

namespace {

const tally::vba::LocaleProfile Profile = tally::vba::LocaleProfile::enUS();

// One read of the file per iteration. A first, untimed read gives the peak
// memory above where it started and whether the file loaded, as counters.
void readFile(benchmark::State& state, const QString& path) {
    tally::testing::ResourceProbe probe;
    const bool loaded = tally::readDataFile(path, Profile).ok();
    state.counters["peak_growth_KiB"] = double(probe.peakGrowthKiB());
    state.counters["loaded"] = loaded ? 1 : 0;
    for (auto _ : state) {
        const auto result = tally::readDataFile(path, Profile);
        benchmark::DoNotOptimize(result);
    }
}

void BM_HostileRead(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    if (!tally::testing::writeBytes(path, bytes)) {
        state.SkipWithError("write failed");
        return;
    }
    readFile(state, path);
}

void BM_HugeFileRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    if (!tally::testing::writeHugeDataFile(path, state.range(0))) {
        state.SkipWithError("write failed");
        return;
    }
    readFile(state, path);
    QFile::remove(path);
}

// A document of the size another program's edits have in the race: a few rows.
QVector<NumberItem> smallDocument(int w) {
    QVector<NumberItem> items;
    for (int i = 0; i < 3 + w % 5; ++i)
        items.push_back(NumberItem{QStringLiteral("Writer %1 row %2").arg(w).arg(i), i * 10,
                                   QStringLiteral("0000")});
    return items;
}

// Every poll finds a new version: the file is rewritten with a later time
// outside the timed part, then one reloadIfChanged loads it.
void BM_ReloadChanged(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    const QByteArray docs[2] = {tally::serializeDataDocument(smallDocument(1)),
                                tally::serializeDataDocument(smallDocument(2))};
    const std::filesystem::path fsPath(QFile::encodeName(path).toStdString());
    auto stamp = std::filesystem::file_time_type::clock::now();
    tally::ItemCollection items;
    tally::DataStore store(items, path, Profile);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool written = tally::testing::writeBytes(path, docs[n++ % 2]);
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(fsPath, stamp);
        state.ResumeTiming();
        if (!written || store.reloadIfChanged() != tally::DataStore::Poll::Loaded) {
            state.SkipWithError("a changed file did not load");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Distinct rows up to the size bound: a file that loads, as large as one can.
QByteArray rowsAtTheSizeLimit() {
    const auto document = [](int rows) {
        QVector<NumberItem> items;
        for (int i = 0; i < rows; ++i)
            items.push_back(NumberItem{QStringLiteral("Counter number %1").arg(i), i,
                                       QStringLiteral("\"INV-\"000000")});
        return tally::serializeDataDocument(items);
    };
    const qint64 perRow = document(10000).size() / 10000 + 1;
    for (qint64 rows = tally::MaxDataFileSize / perRow;; rows -= rows / 100) {
        QByteArray doc = document(int(rows));
        if (doc.size() <= tally::MaxDataFileSize)
            return doc;
    }
}

// Arg 0: the poll loads on the thread whose timer ticks; 1: on a worker
// (reloadInBackground). Each iteration is one new version, from the poll
// until its rows are in and five more ticks have run.
void BM_TickGapWhileLoading(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    const QByteArray doc = rowsAtTheSizeLimit();
    if (!tally::testing::writeBytes(path, doc)) {
        state.SkipWithError("write failed");
        return;
    }
    const std::filesystem::path fsPath(QFile::encodeName(path).toStdString());
    auto stamp = std::filesystem::file_time_type::clock::now();
    tally::ItemCollection items;
    tally::DataStore store(items, path, Profile);
    using Poll = tally::DataStore::Poll;
    qint64 longestNs = 0;
    bool allLoaded = true;
    for (auto _ : state) {
        state.PauseTiming();
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(fsPath, stamp);
        state.ResumeTiming();

        QObject scope;
        QEventLoop loop;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QElapsedTimer clock;
        qint64 last = 0;
        bool settled = false;
        int ticksAfter = 0;
        QObject::connect(&ticks, &QTimer::timeout, &scope, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestNs = std::max(longestNs, now - last);
            last = now;
            if (settled && ++ticksAfter >= 5)
                loop.quit();
        });
        QObject::connect(&store, &tally::DataStore::backgroundLoadSettled, &scope,
                         [&](Poll outcome) {
                             settled = true;
                             allLoaded = allLoaded && outcome == Poll::Loaded;
                         });
        QTimer::singleShot(0, &scope, [&] {
            if (background) {
                allLoaded = allLoaded && store.reloadInBackground() == Poll::Loading;
            } else {
                allLoaded = allLoaded && store.reloadIfChanged() == Poll::Loaded;
                settled = true;
            }
        });
        clock.start();
        ticks.start();
        loop.exec();
    }
    state.counters["longest_tick_gap_ms"] = double(longestNs) / 1e6;
    state.counters["file_MiB"] = double(doc.size()) / (1 << 20);
    state.counters["rows"] = items.count();
    if (!allLoaded)
        state.SkipWithError("the file did not load");
}

void BM_StepRace(benchmark::State& state) {
    for (auto _ : state) {
        const tally::testing::StepRaceResult result =
            tally::testing::runStepRace(QStringLiteral(STEP_WRITER), 350, 300, 19);
        state.counters["StepsReportedOnce"] =
            tally::testing::stepRaceFault(result).isEmpty() ? 1 : 0;
        state.counters["done"] = double(result.reported.size());
        state.counters["failed"] = result.failed;
        state.counters["boxes"] = result.boxes;
        state.counters["queued"] = result.queued;
    }
}

} // namespace

BENCHMARK(BM_StepRace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HugeFileRead)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReloadChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickGapWhileLoading)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char** argv) {
    // The step race runs the program's window, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const auto& [name, bytes] : tally::testing::heavyDocuments())
        benchmark::RegisterBenchmark(
            (QStringLiteral("BM_HostileRead/") + name).toStdString().c_str(), BM_HostileRead, bytes)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
