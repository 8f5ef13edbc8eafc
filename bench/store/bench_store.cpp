// Loading and saving the data file against bare QXmlStreamReader and
// QXmlStreamWriter passes over the same document, and the cost of a poll
// that finds the file unchanged.
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;
using tally::NumberItem;

namespace {

const QLocale Collation(QLocale::Russian, QLocale::Russia);
const tally::vba::LocaleProfile Profile = tally::vba::LocaleProfile::ruRU();

// Items as a real file holds them: mixed Latin and Cyrillic names of a few
// words, assorted values and copy formats, in collection order.
const QVector<NumberItem>& sampleItems(int count, bool shuffled = false) {
    static std::map<std::pair<int, bool>, QVector<NumberItem>> cache;
    auto found = cache.find({count, shuffled});
    if (found != cache.end())
        return found->second;
    static const QStringList words{u"Счёт"_s,    u"invoice"_s, u"Акт"_s,   u"Order"_s,
                                   u"договор"_s, u"Ticket"_s,  u"Заказ"_s, u"receipt"_s};
    static const QStringList formats{u""_s, u"\"INV-\"000000"_s, u"0000"_s, u"dd.mm.yyyy"_s};
    std::mt19937 random(12345);
    QVector<NumberItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = words.at(qsizetype(random() % words.size())) + u' ' +
                             words.at(qsizetype(random() % words.size())) + u' ' +
                             QString::number(random() % 1000000);
        items.push_back(NumberItem{name, qint32(random() % 2147483647),
                                   formats.at(qsizetype(random() % formats.size()))});
    }
    tally::ItemCollection sorted(Collation);
    sorted.replaceAll(items);
    items = sorted.items();
    if (shuffled)
        std::shuffle(items.begin(), items.end(), random);
    return cache.emplace(std::pair{count, shuffled}, std::move(items)).first->second;
}

const QByteArray& sampleDocument(int count, bool shuffled = false) {
    static std::map<std::pair<int, bool>, QByteArray> cache;
    auto found = cache.find({count, shuffled});
    if (found != cache.end())
        return found->second;
    return cache
        .emplace(std::pair{count, shuffled},
                 tally::serializeDataDocument(sampleItems(count, shuffled)))
        .first->second;
}

qsizetype bareRead(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    return elements;
}

QByteArray bareWrite(const QVector<NumberItem>& items) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(u"Tallybook"_s);
    for (const NumberItem& item : items) {
        writer.writeEmptyElement(u"NumberItem"_s);
        writer.writeAttribute(u"Name"_s, item.name);
        writer.writeAttribute(u"Value"_s, QString::number(item.value));
        writer.writeAttribute(u"CopyFormat"_s, item.copyFormat);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

using Clock = std::chrono::steady_clock;

// The items of a sample the reader accepts. A refused document ends the
// benchmark with the reader's reason, so the runs after it still run.
std::optional<QVector<NumberItem>> parsedOrSkip(benchmark::State& state, const QByteArray& bytes) {
    auto parsed = tally::parseDataDocument(bytes, Profile);
    if (parsed)
        return std::move(parsed).value();
    const QByteArray reason = "the sample was refused: " +
                              QByteArray::number(parsed.error().number) + ' ' +
                              parsed.error().description.toUtf8();
    state.SkipWithError(reason.constData());
    return std::nullopt;
}

void BM_BareReader(benchmark::State& state) {
    const QByteArray& bytes = sampleDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The bare pass and the load alternate inside each iteration, so a busy
// machine slows both alike and the ratio stays meaningful.
// Second argument 1: the rows in random order, so the load has to sort.
void BM_LoadOverBareReader(benchmark::State& state) {
    const QByteArray& bytes = sampleDocument(int(state.range(0)), state.range(1) != 0);
    tally::ItemCollection items(Collation);
    Clock::duration bare{}, load{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(bareRead(bytes));
        const auto t1 = Clock::now();
        auto parsed = parsedOrSkip(state, bytes);
        if (!parsed)
            return;
        items.replaceAll(std::move(*parsed));
        benchmark::DoNotOptimize(items.count());
        const auto t2 = Clock::now();
        bare += t1 - t0;
        load += t2 - t1;
    }
    state.counters["load/bare"] = double(load.count()) / double(bare.count());
}

void BM_SerializeOverBareWriter(benchmark::State& state) {
    const QVector<NumberItem>& items = sampleItems(int(state.range(0)));
    Clock::duration bare{}, ours{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(bareWrite(items));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(tally::serializeDataDocument(items));
        const auto t2 = Clock::now();
        bare += t1 - t0;
        ours += t2 - t1;
    }
    state.counters["ours/bare"] = double(ours.count()) / double(bare.count());
}

void BM_Parse(benchmark::State& state) {
    const QByteArray& bytes = sampleDocument(int(state.range(0)));
    for (auto _ : state) {
        auto parsed = parsedOrSkip(state, bytes);
        if (!parsed)
            return;
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void loadIntoCollection(benchmark::State& state, bool shuffled) {
    const QByteArray& bytes = sampleDocument(int(state.range(0)), shuffled);
    tally::ItemCollection items(Collation);
    for (auto _ : state) {
        auto parsed = parsedOrSkip(state, bytes);
        if (!parsed)
            return;
        items.replaceAll(std::move(*parsed));
        benchmark::DoNotOptimize(items.count());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_Load(benchmark::State& state) {
    loadIntoCollection(state, false);
}
void BM_LoadShuffled(benchmark::State& state) {
    loadIntoCollection(state, true);
}

void BM_BareWriter(benchmark::State& state) {
    const QVector<NumberItem>& items = sampleItems(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareWrite(items));
}

void BM_Serialize(benchmark::State& state) {
    const QVector<NumberItem>& items = sampleItems(int(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes = tally::serializeDataDocument(items);
        benchmark::DoNotOptimize(bytes);
    }
}

// The whole save: the collection's rows, the document, the atomic write.
void BM_SaveAtomic(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    tally::ItemCollection items(Collation);
    items.replaceAll(sampleItems(int(state.range(0))));
    for (auto _ : state) {
        const tally::Status written = tally::writeDataFile(path, items.items());
        if (!written)
            state.SkipWithError("write failed");
    }
}

void BM_PollUnchanged(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
    if (!tally::writeDataFile(path, sampleItems(1000)))
        state.SkipWithError("write failed");
    tally::ItemCollection items(Collation);
    tally::DataStore store(items, path, Profile);
    if (store.reloadIfChanged() != tally::DataStore::Poll::Loaded)
        state.SkipWithError("first load failed");
    for (auto _ : state) {
        if (store.reloadIfChanged() != tally::DataStore::Poll::Unchanged)
            state.SkipWithError("the poll read the file");
    }
}

} // namespace

// 1,000 to 150,000 rows: the growth from within the caches to well beyond
// them. 150,000 sample rows make about 14 MB, near the data file's 16 MiB
// bound and within it (a document over it is refused, and the run says so).
BENCHMARK(BM_BareReader)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(150000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(150000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LoadShuffled)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOverBareReader)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeOverBareWriter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWriter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAtomic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollUnchanged)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
