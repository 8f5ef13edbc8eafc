// The copy format against the hand-written Qt call that gives the same text,
// pattern lookup in the cache included; then how compiling grows with the
// length of a pattern, one character class at a time (each size ten times
// the last: the time should grow about ten times too), and how many bytes
// the cache holds after huge patterns. Run a Release build:
//   bench_format --benchmark_min_time=0.2
#include "vba/Format.h"
#include "vba/FormatCache.h"
#include "vba/FormatCompiler.h"
#include "vba/LocaleProfile.h"

#include <QDate>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using tally::vba::FormatItemValue;
using tally::vba::LocaleProfile;

const LocaleProfile& profile() {
    static const LocaleProfile p = LocaleProfile::enUS();
    return p;
}

// Values walk through a range so that no result repeats from one call to
// the next.
qint32 nextValue(qint32& v) {
    v = (v + 7919) % 2000000;
    return v;
}

void ZeroPadFormat(benchmark::State& state) {
    const QString pattern = QStringLiteral("000000");
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatItemValue(nextValue(v), pattern, profile()));
}
BENCHMARK(ZeroPadFormat);

void ZeroPadArg(benchmark::State& state) {
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringLiteral("%1").arg(nextValue(v), 6, 10, QLatin1Char('0')));
}
BENCHMARK(ZeroPadArg);

void GroupedFormat(benchmark::State& state) {
    const QString pattern = QStringLiteral("#,##0");
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatItemValue(nextValue(v), pattern, profile()));
}
BENCHMARK(GroupedFormat);

void GroupedQLocale(benchmark::State& state) {
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(locale.toString(nextValue(v)));
}
BENCHMARK(GroupedQLocale);

void DateFormat(benchmark::State& state) {
    const QString pattern = QStringLiteral("dd.mm.yyyy");
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatItemValue(nextValue(v) + 1, pattern, profile()));
}
BENCHMARK(DateFormat);

void DateQDate(benchmark::State& state) {
    const QString pattern = QStringLiteral("dd.MM.yyyy");
    const QDate base(1899, 12, 30);
    qint32 v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(base.addDays(nextValue(v) + 1).toString(pattern));
}
BENCHMARK(DateQDate);

// Two expressions in turn: the cache's hash lookup rather than its
// last-used shortcut.
void AlternatingPatterns(benchmark::State& state) {
    const QString patterns[] = {QStringLiteral("000000"), QStringLiteral("#,##0")};
    qint32 v = 0;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatItemValue(nextValue(v), patterns[i++ & 1], profile()));
}
BENCHMARK(AlternatingPatterns);

// ---- Compiling long patterns ---------------------------------------------

// A pattern of about `length` characters of one class.
struct PatternClass {
    const char* name;
    std::function<QString(qsizetype)> make;
};

QString run(const char* piece, qsizetype length) {
    const QString p = QString::fromUtf8(piece);
    return p.repeated(std::max<qsizetype>(1, length / p.size()));
}

const std::vector<PatternClass>& patternClasses() {
    static const std::vector<PatternClass> classes = {
        {"literal", [](qsizetype n) { return QStringLiteral("0") + run("x", n - 1); }},
        {"literal_in_date", [](qsizetype n) { return QStringLiteral("d") + run("x", n - 1); }},
        {"quoted",
         [](qsizetype n) { return QStringLiteral("0\"") + run("x", n - 2) + QLatin1Char('"'); }},
        {"quoted_in_date",
         [](qsizetype n) { return QStringLiteral("d\"") + run("x", n - 2) + QLatin1Char('"'); }},
        {"escaped", [](qsizetype n) { return QStringLiteral("d") + run("\\q", n - 1); }},
        {"q", [](qsizetype n) { return run("q", n); }},
        {"c", [](qsizetype n) { return run("c", n); }},
        {"non_ascii", [](qsizetype n) { return run("ж", n); }},
        {"non_ascii_in_date", [](qsizetype n) { return QStringLiteral("d") + run("ж", n - 1); }},
        {"zeros", [](qsizetype n) { return run("0", n); }},
        {"hashes", [](qsizetype n) { return run("#", n); }},
        {"grouped", [](qsizetype n) { return QStringLiteral("#,") + run("0", n - 2); }},
        {"d", [](qsizetype n) { return run("d", n); }},
        {"m", [](qsizetype n) { return run("m", n); }},
        {"y", [](qsizetype n) { return run("y", n); }},
        {"t", [](qsizetype n) { return run("t", n); }},
        {"a", [](qsizetype n) { return QStringLiteral("d") + run("a", n - 1); }},
        {"date_mix", [](qsizetype n) { return run("dd.mm.yyyy hh:nn ", n); }},
        {"text_at", [](qsizetype n) { return run("@", n); }},
        {"sections", [](qsizetype n) { return run("0;", n); }},
    };
    return classes;
}

void CompileLong(benchmark::State& state, const PatternClass& cls) {
    const QString pattern = cls.make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tally::vba::fmt::compile(pattern, profile(), 1, 1));
    state.counters["chars"] = double(pattern.size());
}

// Many distinct patterns from 1,000 to 1,000,000 characters through the
// cache that Format uses: the bytes it keeps, reported as a counter.
void CacheBytesAfterHugePatterns(benchmark::State& state) {
    std::size_t most = 0;
    for (auto _ : state) {
        tally::vba::fmt::FormatCache cache;
        int i = 0;
        for (const PatternClass& cls : patternClasses()) {
            for (qsizetype n : {1'000, 10'000, 100'000, 1'000'000}) {
                const QString pattern = cls.make(n) + QString::number(i++);
                benchmark::DoNotOptimize(cache.get(pattern, profile(), 1, 1));
                most = std::max(most, cache.bytes());
            }
        }
    }
    state.counters["cache_bytes_max"] = double(most);
}
BENCHMARK(CacheBytesAfterHugePatterns)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool registered = [] {
    for (const PatternClass& cls : patternClasses()) {
        benchmark::RegisterBenchmark((std::string("CompileLong/") + cls.name).c_str(), CompileLong,
                                     cls)
            ->RangeMultiplier(10)
            ->Range(1'000, 1'000'000)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
