/*
 * Plays the copy sound through libcanberra, loaded by dlopen on first use, and falls back to the X
 * bell when the library, its context or the play call fails. The library's functions are resolved
 * once per process; each object creates its own context lazily and remembers a failure so it never
 * retries.
 */
#include "desktop/CanberraBeep.h"

#include "support/LibrarySymbol.h"

#include <QApplication>
#include <canberra.h>

namespace tally::desktop {

Q_LOGGING_CATEGORY(lcSound, "tallyroll.sound", QtWarningMsg)

// libcanberra, opened at the first sound rather than linked: it brings the
// Vorbis, Ogg, TDB and libltdl libraries, which no start needs.
struct CanberraBeep::Library {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_strerror) describe = nullptr;
};

const CanberraBeep::Library* CanberraBeep::library() {
    // Initialised once, on the first call; a missing library or any unresolved symbol yields an
    // all-null table.
    static const Library loaded = [] {
        Library ca;
        // The handle stays open for the program's life.
        void* handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle || !resolveSymbol(handle, "ca_context_create", ca.create) ||
            !resolveSymbol(handle, "ca_context_destroy", ca.destroy) ||
            !resolveSymbol(handle, "ca_context_change_props", ca.changeProps) ||
            !resolveSymbol(handle, "ca_context_play", ca.play) ||
            !resolveSymbol(handle, "ca_strerror", ca.describe))
            return Library{};
        return ca;
    }();
    // The symbol resolved last stands for all of them: it is non-null only when every lookup
    // succeeded.
    return loaded.describe ? &loaded : nullptr;
}

CanberraBeep::CanberraBeep() = default;

CanberraBeep::~CanberraBeep() {
    // A context exists only when the library loaded, so library() is not null here.
    if (m_context)
        library()->destroy(m_context);
}

ca_context* CanberraBeep::context() {
    // After one failure the null context is returned at once, without another attempt or log line.
    if (m_context || m_contextFailed)
        return m_context;
    const Library* ca = library();
    if (!ca) {
        qCInfo(lcSound) << "canberra: libcanberra.so.0 not loaded";
        m_contextFailed = true;
        return nullptr;
    }
    const int created = ca->create(&m_context);
    if (created != CA_SUCCESS) {
        qCInfo(lcSound) << "canberra context:" << ca->describe(created);
        m_context = nullptr;
        m_contextFailed = true;
        return nullptr;
    }
    // Names the application to the sound server before the first event is played.
    ca->changeProps(m_context, CA_PROP_APPLICATION_NAME, "Tallyroll", CA_PROP_APPLICATION_ID,
                    "tallyroll", nullptr);
    return m_context;
}

void CanberraBeep::beep() {
    if (ca_context* ca = context()) {
        const int played = library()->play(ca, 0, CA_PROP_EVENT_ID, "bell",
                                           CA_PROP_EVENT_DESCRIPTION, "Copied", nullptr);
        // The result is logged at info level for every attempt, success included.
        qCInfo(lcSound) << "canberra event \"bell\":" << library()->describe(played);
        if (played == CA_SUCCESS)
            return;
    }
    // Reached when there is no context or playing failed.
    qCInfo(lcSound) << "X bell";
    QApplication::beep();
}

} // namespace tally::desktop
