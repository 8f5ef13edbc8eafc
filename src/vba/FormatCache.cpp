/*
 * Keeps compiled expressions for one thread, keyed by pattern, locale name and the resolved week
 * settings, and counts the bytes each one holds. get() first tries a shortcut for the last key
 * asked for, then the hash, and on a miss compiles, makes room by evicting the entries with the
 * smallest use stamps, and inserts. Each hit or insert stamps its entry with a rising clock, which
 * evictOldest() scans. footprint() and the helpers estimate the bytes from container capacities.
 */
#include "vba/FormatCache.h"

#include "vba/FormatCompiler.h"

#include <algorithm>

namespace tally::vba::fmt {

namespace {

std::size_t textBytes(const QString& text) {
    // Uses capacity rather than size, because reserved but unused room is held too.
    return std::size_t(text.capacity()) * sizeof(QChar);
}

template <typename Item, typename Texts>
std::size_t itemsBytes(const std::vector<Item>& items, Texts texts) {
    // The vector's reserved slots plus the heap text each item owns.
    std::size_t bytes = items.capacity() * sizeof(Item);
    for (const Item& item : items)
        bytes += texts(item);
    return bytes;
}

std::size_t dateBytes(const std::vector<DateItem>& items) {
    return itemsBytes(items, [](const DateItem& i) { return textBytes(i.text); });
}

std::size_t keyBytes(const QString& pattern, const QString& locale) {
    return textBytes(pattern) + textBytes(locale);
}

} // namespace

std::size_t footprint(const CompiledFormat& f) {
    std::size_t bytes = sizeof(CompiledFormat);
    bytes += f.number.capacity() * sizeof(NumberSection);
    for (const NumberSection& s : f.number)
        bytes += itemsBytes(s.items, [](const NumberItem& i) { return textBytes(i.text); });
    bytes += f.date.capacity() * sizeof(DateSection);
    for (const DateSection& s : f.date)
        bytes += dateBytes(s.items);
    bytes += f.text.capacity() * sizeof(TextSection);
    for (const TextSection& s : f.text)
        bytes += itemsBytes(s.items, [](const TextItem& i) { return textBytes(i.text); });
    bytes += dateBytes(f.shortDate) + dateBytes(f.longDate) + dateBytes(f.longTime);
    return bytes;
}

FormatCache::FormatCache(int capacity, std::size_t byteBudget, std::size_t entryLimit)
    : m_capacity(std::max(1, capacity)), m_byteBudget(byteBudget),
      m_entryLimit(std::min(entryLimit, byteBudget)) {}

void FormatCache::evictOldest() {
    auto oldest = m_entries.begin();
    // A linear scan over all entries, which is bounded by the capacity.
    for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
        if (e->lastUse < oldest->lastUse)
            oldest = e;
    }
    // Dropping the shortcut with its entry keeps m_last from holding memory that the byte count no
    // longer includes.
    if (oldest->format == m_last) {
        m_last.reset();
        m_lastKey = {};
    }
    m_bytes -= oldest->bytes;
    m_entries.erase(oldest);
}

std::shared_ptr<const CompiledFormat>
FormatCache::get(const QString& pattern, const LocaleProfile& locale, int firstDay, int firstWeek) {
    // A shortcut hit leaves lastUse alone. This entry already has the newest stamp, because m_last
    // is set only right after a stamp.
    if (m_last && firstDay == m_lastKey.firstDay && firstWeek == m_lastKey.firstWeek &&
        pattern == m_lastKey.pattern && locale.name == m_lastKey.locale)
        return m_last;

    Key key{pattern, locale.name, firstDay, firstWeek};
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        auto compiled =
            std::make_shared<const CompiledFormat>(compile(pattern, locale, firstDay, firstWeek));
        // The key's strings and the Entry and Key structs are counted too, so bytes() covers what
        // the hash holds.
        const std::size_t bytes =
            footprint(*compiled) + keyBytes(pattern, locale.name) + sizeof(Entry) + sizeof(Key);
        if (bytes > m_entryLimit)
            return compiled; // too big to keep: the caller's share is the only one
        // For example, with an 8 MiB budget, 7.5 MiB held and a 1 MiB form, the oldest entries go
        // until at most 7 MiB remain.
        while (!m_entries.isEmpty() &&
               (m_entries.size() >= m_capacity || m_bytes + bytes > m_byteBudget))
            evictOldest();
        it = m_entries.insert(key, Entry{std::move(compiled), bytes, 0});
        m_bytes += bytes;
    }
    it->lastUse = ++m_clock;
    m_last = it->format;
    m_lastKey = std::move(key);
    return m_last;
}

void FormatCache::clear() {
    m_entries.clear();
    m_bytes = 0;
    m_last.reset();
    m_lastKey = {};
}

FormatCache& FormatCache::forThisThread() {
    // Built on first use in each thread with the default bounds; no locking is needed because no
    // other thread sees it.
    thread_local FormatCache cache;
    return cache;
}

} // namespace tally::vba::fmt
