#pragma once

#include "vba/FormatCompiled.h"
#include "vba/LocaleProfile.h"

#include <QHash>
#include <cstddef>
#include <memory>

namespace tally::vba::fmt {

// Compiled expressions by expression, locale and week settings. Bounded in
// entries and in bytes: once either bound is reached, the entries used
// longest ago make room. An expression whose compiled form alone passes the
// per-entry limit is compiled for the call and never kept, so a huge pattern
// costs its memory only while it is used. Not shared between threads (each
// thread that formats has its own, see forThisThread()).
class FormatCache {
public:
    static constexpr int DefaultCapacity = 64;
    static constexpr std::size_t DefaultByteBudget = 8 * 1024 * 1024;
    static constexpr std::size_t DefaultEntryLimit = 1024 * 1024;

    explicit FormatCache(int capacity = DefaultCapacity, std::size_t byteBudget = DefaultByteBudget,
                         std::size_t entryLimit = DefaultEntryLimit);

    // The compiled form; the caller's share keeps it alive however the cache
    // changes afterwards.
    std::shared_ptr<const CompiledFormat> get(const QString& pattern, const LocaleProfile& locale,
                                              int firstDay, int firstWeek);

    int size() const { return int(m_entries.size()); }
    int capacity() const { return m_capacity; }
    // What the kept entries hold: their compiled forms and their keys.
    std::size_t bytes() const { return m_bytes; }
    std::size_t byteBudget() const { return m_byteBudget; }

    static FormatCache& forThisThread();

    // Forgets every entry. For harnesses that must end each run with the heap
    // as they found it (a fuzzer's leak check re-runs any input after which
    // more blocks are allocated than before).
    void clear();

private:
    struct Key {
        QString pattern;
        QString locale;
        int firstDay = 0;
        int firstWeek = 0;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.pattern, key.locale, key.firstDay, key.firstWeek);
        }
    };
    struct Entry {
        std::shared_ptr<const CompiledFormat> format;
        std::size_t bytes = 0;
        quint64 lastUse = 0;
    };

    void evictOldest();

    int m_capacity;
    std::size_t m_byteBudget;
    std::size_t m_entryLimit;
    std::size_t m_bytes = 0;
    quint64 m_clock = 0;
    QHash<Key, Entry> m_entries;
    // The kept expression asked for last: copying a whole list asks for the
    // same one again and again.
    Key m_lastKey;
    std::shared_ptr<const CompiledFormat> m_last;
};

// Heap and inline bytes a compiled form takes, for the cache's accounting.
std::size_t footprint(const CompiledFormat& format);

} // namespace tally::vba::fmt
