/*
 * Merges several tray host watchers into one: it owns them, passes every appearance straight on,
 * and reports a vanishing only when no watched kind still has a host. Presence is asked of the
 * children each time, so nothing is cached.
 */
#include "desktop/AnyTrayHostWatcher.h"

#include <algorithm>

namespace tally::desktop {

AnyTrayHostWatcher::AnyTrayHostWatcher(const QList<TrayHostWatcher*>& kinds, QObject* parent)
    : TrayHostWatcher(parent), m_kinds(kinds) {
    for (TrayHostWatcher* kind : m_kinds) {
        kind->setParent(this);
        connect(kind, &TrayHostWatcher::hostAppeared, this, &TrayHostWatcher::hostAppeared);
        // One kind losing its host is silent while another kind still has one.
        connect(kind, &TrayHostWatcher::hostVanished, this, [this] {
            if (!isHostPresent())
                Q_EMIT hostVanished();
        });
    }
}

bool AnyTrayHostWatcher::isHostPresent() const {
    // With no kinds given this is always false.
    return std::any_of(m_kinds.cbegin(), m_kinds.cend(),
                       [](const TrayHostWatcher* kind) { return kind->isHostPresent(); });
}

} // namespace tally::desktop
