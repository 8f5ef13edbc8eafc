#include "app/FontConfigWarmup.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace tally {

FontConfigWarmup::FontConfigWarmup() {
    try {
        // The library keeps the loaded configuration as its process-wide
        // current one, which is what Qt's font database asks for.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the font database loads it when first needed.
    }
}

FontConfigWarmup::~FontConfigWarmup() {
    wait();
}

void FontConfigWarmup::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tally
