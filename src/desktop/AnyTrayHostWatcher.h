#pragma once

#include "desktop/DesktopServices.h"

#include <QList>

namespace tally::desktop {

// A tray host of any kind the desktop may have (D-Bus, XEmbed): present
// while one of them is, appeared whenever one comes up, vanished when the
// last goes.
class AnyTrayHostWatcher : public TrayHostWatcher {
    Q_OBJECT
public:
    // Takes the watchers as its children.
    explicit AnyTrayHostWatcher(const QList<TrayHostWatcher*>& kinds, QObject* parent = nullptr);

    bool isHostPresent() const override;

private:
    QList<TrayHostWatcher*> m_kinds;
};

} // namespace tally::desktop
