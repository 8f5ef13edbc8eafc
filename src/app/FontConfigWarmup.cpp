#include "app/FontConfigWarmup.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace tally {

FontConfigWarmup::~FontConfigWarmup() {
    finish();
}

void FontConfigWarmup::start() {
    if (m_finished || m_thread.joinable())
        return;
    try {
        // The library keeps the loaded configuration as its process-wide
        // current one, which is what Qt's font database asks for.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the font database loads it when first needed.
    }
}

void FontConfigWarmup::finish() {
    m_finished = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tally
