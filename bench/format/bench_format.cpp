// The copy format against the hand-written Qt call that gives the same text,
// pattern lookup in the cache included. Run a Release build:
//   bench_format --benchmark_min_time=0.2
#include "services/vba/Format.h"
#include "services/vba/LocaleProfile.h"

#include <QDate>
#include <QLocale>
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
