/*
 * Watches the X11 tray selection for the screen named by DISPLAY through Qt's native event filter.
 * The constructor finds the root window and the atoms, listens for structure events on the root,
 * and starts following the current owner. After that, a MANAGER client message on the root sets a
 * new owner and emits hostAppeared. When the followed owner window is destroyed, the owner is read
 * again, and hostVanished is emitted if none is left. Off X11 the constructor returns early, so
 * the owner stays zero and no filter is installed.
 */
#include "desktop/XEmbedTrayWatcher.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tally::desktop {

namespace {
// A synchronous round trip; only_if_exists 0 creates the atom if needed, a failed request gives 0,
// and the xcb-allocated reply is released with free.
std::uint32_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Adds StructureNotify to what this client already hears from a window;
// the masks of one client on one window replace each other.
void listenForStructure(xcb_connection_t* connection, std::uint32_t window) {
    // your_event_mask is what this client already selects on the window, so merging it keeps
    // earlier selections; if the query fails, only StructureNotify is set.
    std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr)) {
        mask |= attributes->your_event_mask;
        std::free(attributes);
    }
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    // Flushed so the request reaches the server before any events are awaited.
    xcb_flush(connection);
}

// The screen number DISPLAY names (":0.1" is screen 1); Qt's own is the same.
int displayScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    // With no dot after the last colon the screen is 0, so "host:10" gives 0.
    return dot > colon ? display.mid(dot + 1).toInt() : 0;
}
} // namespace

XEmbedTrayWatcher::XEmbedTrayWatcher(QObject* parent) : TrayHostWatcher(parent) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const int screenNumber = displayScreen();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Stops at the last screen, so a number beyond the server's screens falls back to the last
    // one.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_managerAtom = internAtom(m_connection, QByteArrayLiteral("MANAGER"));
    // The screen number is appended, giving _NET_SYSTEM_TRAY_S0 for screen 0.
    m_selectionAtom =
        internAtom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    // MANAGER messages are sent to the root with the StructureNotify mask, so this selection lets
    // them reach the filter.
    listenForStructure(m_connection, m_root);
    followOwner(currentOwner());
    qApp->installNativeEventFilter(this);
}

XEmbedTrayWatcher::~XEmbedTrayWatcher() {
    if (m_connection && qApp)
        qApp->removeNativeEventFilter(this);
}

std::uint32_t XEmbedTrayWatcher::currentOwner() const {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selectionAtom), nullptr);
    const std::uint32_t owner = reply ? reply->owner : 0;
    std::free(reply);
    return owner;
}

void XEmbedTrayWatcher::followOwner(std::uint32_t owner) {
    // Owner 0 means no tray, and no window is watched.
    if (owner != 0)
        listenForStructure(m_connection, owner);
    m_owner = owner;
}

bool XEmbedTrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent with SendEvent, as MANAGER messages are; masking it off lets
    // them match XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
        // data32[1] holds the selection atom and data32[2] the new owner window; messages for
        // other windows or selections are ignored.
        if (client->window != m_root || client->type != m_managerAtom ||
            client->data.data32[1] != m_selectionAtom)
            break;
        followOwner(client->data.data32[2]);
        // A new tray, even one that took over from another: register anew.
        if (m_owner != 0)
            Q_EMIT hostAppeared();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // Only the destruction of the followed window matters; other destroy events pass through.
        if (m_owner == 0 || destroyed->window != m_owner)
            break;
        // The selection is read again because another tray may already hold it; the host counts as
        // gone only when none does.
        followOwner(currentOwner());
        if (m_owner == 0)
            Q_EMIT hostVanished();
        break;
    }
    default:
        break;
    }
    // Always false, so Qt still handles every event itself.
    return false;
}

} // namespace tally::desktop
