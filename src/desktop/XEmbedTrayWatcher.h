#pragma once

#include "desktop/DesktopServices.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>

struct xcb_connection_t;

namespace tally::desktop {

// The XEmbed tray of an X11 desktop: the owner of the _NET_SYSTEM_TRAY_S<n>
// selection. A tray that takes the selection announces itself with a MANAGER
// message on the root window; one that goes away destroys its owner window.
// Both arrive as events, so nothing is polled. Present never, off X11.
class XEmbedTrayWatcher : public TrayHostWatcher, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XEmbedTrayWatcher(QObject* parent = nullptr);
    ~XEmbedTrayWatcher() override;

    bool isHostPresent() const override { return m_owner != 0; }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Takes the selection's owner as it is now, and watches its window.
    void followOwner(std::uint32_t owner);
    std::uint32_t currentOwner() const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_managerAtom = 0;
    std::uint32_t m_selectionAtom = 0;
    std::uint32_t m_owner = 0;
};

} // namespace tally::desktop
