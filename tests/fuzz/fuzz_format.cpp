// The copy-format engine on any pattern and any value in range: no crash, no
// hang (the fuzzer's timeout), the cached result the same as a fresh compile
// and render of the pattern, and an output that stays under a fixed bound. The first four bytes
// give the value, the rest the pattern as UTF-8, at most MaxPatternBytes of it.

#include "FuzzCheck.h"
#include "vba/Format.h"
#include "vba/FormatCache.h"
#include "vba/FormatCompiler.h"
#include "vba/FormatRender.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace tally;

namespace {
constexpr std::size_t MaxPatternBytes = 1024;
// Even a pattern of nothing but whole-date placeholders stays far below this;
// anything above it means the engine repeats or pads without limit.
constexpr qsizetype MaxOutputBytes = 64 * 1024;

// The copy rule without the cache: Sunday first, the week of 1 January first.
QString renderFresh(qint32 value, const QString& pattern, const vba::LocaleProfile& locale) {
    if (pattern.isEmpty())
        return QString::number(value);
    return vba::fmt::render(vba::fmt::compile(pattern, locale, int(vba::FirstDayOfWeek::Sunday),
                                              int(vba::FirstWeekOfYear::Jan1)),
                            value, locale);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vba::LocaleProfile enUS = vba::LocaleProfile::enUS();
    static const vba::LocaleProfile ruRU = vba::LocaleProfile::ruRU();
    if (size < 4)
        return 0;
    if (size - 4 > MaxPatternBytes)
        return -1; // outside the input domain: not kept in the corpus

    std::uint32_t raw = 0;
    std::memcpy(&raw, data, 4);
    const qint32 value = static_cast<qint32>(raw & 0x7fffffffu);
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(data + 4),
                                              static_cast<qsizetype>(size - 4));

    for (const vba::LocaleProfile* locale : {&enUS, &ruRU}) {
        // The second call is served from the cache the first one filled.
        const Result<QString> first = vba::FormatItemValue(value, pattern, *locale);
        const Result<QString> cached = vba::FormatItemValue(value, pattern, *locale);
        FUZZ_CHECK(first.ok(), "the copy rule failed: %s", qPrintable(first.error().description));
        FUZZ_CHECK(cached.ok(), "the cached copy rule failed: %s",
                   qPrintable(cached.error().description));
        const QString fresh = renderFresh(value, pattern, *locale);
        FUZZ_CHECK(first.value() == fresh, "the first call differs from a fresh compile");
        FUZZ_CHECK(cached.value() == fresh, "the cached result differs from a fresh compile");
        const qsizetype bytes = fresh.toUtf8().size();
        FUZZ_CHECK(bytes <= MaxOutputBytes, "%lld bytes of output for value %d (%s)",
                   static_cast<long long>(bytes), value, qPrintable(locale->name));
    }
    // Each input leaves the heap as it found it. An input after which more
    // blocks stay allocated than before makes libFuzzer run it again under a
    // full leak scan of the heap, which took the rate from thousands of
    // inputs a second to a few dozen; the cache's own bounds are the unit
    // tests' and the benchmark's to check.
    vba::fmt::FormatCache::forThisThread().clear();
    return 0;
}
