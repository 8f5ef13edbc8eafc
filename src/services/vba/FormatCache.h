#pragma once

#include "services/vba/FormatCompiled.h"
#include "services/vba/LocaleProfile.h"

#include <QHash>
#include <memory>

namespace tally::vba::fmt {

// Compiled expressions by expression, locale and week settings. Bounded:
// once full, the entry used longest ago makes room. Not shared between
// threads (each thread that formats has its own, see forThisThread()).
class FormatCache {
public:
    explicit FormatCache(int capacity = 64);

    // The compiled form, valid until the next call.
    const CompiledFormat& get(const QString& pattern, const LocaleProfile& locale, int firstDay,
                              int firstWeek);

    int size() const { return int(m_entries.size()); }
    int capacity() const { return m_capacity; }

    static FormatCache& forThisThread();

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
        quint64 lastUse = 0;
    };

    int m_capacity;
    quint64 m_clock = 0;
    QHash<Key, Entry> m_entries;
    // The expression asked for last: copying a whole list asks for the same
    // one again and again.
    Key m_lastKey;
    std::shared_ptr<const CompiledFormat> m_last;
};

} // namespace tally::vba::fmt
