#include "desktop/CanberraBeep.h"

#include <QApplication>
#include <canberra.h>

namespace tally::desktop {

Q_LOGGING_CATEGORY(lcSound, "tallyroll.sound", QtWarningMsg)

CanberraBeep::CanberraBeep() = default;

CanberraBeep::~CanberraBeep() {
    if (m_context)
        ca_context_destroy(m_context);
}

ca_context* CanberraBeep::context() {
    if (m_context || m_contextFailed)
        return m_context;
    const int created = ca_context_create(&m_context);
    if (created != CA_SUCCESS) {
        qCInfo(lcSound) << "canberra context:" << ca_strerror(created);
        m_context = nullptr;
        m_contextFailed = true;
        return nullptr;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Tallyroll",
                            CA_PROP_APPLICATION_ID, "tallyroll", nullptr);
    return m_context;
}

void CanberraBeep::beep() {
    if (ca_context* ca = context()) {
        const int played = ca_context_play(ca, 0, CA_PROP_EVENT_ID, "bell",
                                           CA_PROP_EVENT_DESCRIPTION, "Copied", nullptr);
        qCInfo(lcSound) << "canberra event \"bell\":" << ca_strerror(played);
        if (played == CA_SUCCESS)
            return;
    }
    qCInfo(lcSound) << "X bell";
    QApplication::beep();
}

} // namespace tally::desktop
