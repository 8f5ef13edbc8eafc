#include "services/vba/FormatCache.h"

#include "services/vba/FormatCompiler.h"

namespace tally::vba::fmt {

FormatCache::FormatCache(int capacity) : m_capacity(std::max(1, capacity)) {}

const CompiledFormat& FormatCache::get(const QString& pattern, const LocaleProfile& locale,
                                       int firstDay, int firstWeek) {
    if (m_last && firstDay == m_lastKey.firstDay && firstWeek == m_lastKey.firstWeek &&
        pattern == m_lastKey.pattern && locale.name == m_lastKey.locale)
        return *m_last;

    Key key{pattern, locale.name, firstDay, firstWeek};
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= m_capacity) {
            auto oldest = m_entries.begin();
            for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
                if (e->lastUse < oldest->lastUse)
                    oldest = e;
            }
            m_entries.erase(oldest);
        }
        auto compiled =
            std::make_shared<const CompiledFormat>(compile(pattern, locale, firstDay, firstWeek));
        it = m_entries.insert(key, Entry{std::move(compiled), 0});
    }
    it->lastUse = ++m_clock;
    m_last = it->format;
    m_lastKey = std::move(key);
    return *m_last;
}

FormatCache& FormatCache::forThisThread() {
    thread_local FormatCache cache;
    return cache;
}

} // namespace tally::vba::fmt
