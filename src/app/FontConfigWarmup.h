#pragma once

#include <thread>

namespace tally {

// Reads the system's font configuration on a second thread. Loading it takes
// about as long as the rest of the start-up before the first text is laid
// out, and it does not need the display, so it runs while the application
// connects to it. The first font lookup then finds the configuration ready.
class FontConfigWarmup {
public:
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

    // Waits until the configuration is loaded. Call before anything lays out
    // text, so that the two threads do not both load it.
    void wait();

private:
    std::thread m_thread;
};

} // namespace tally
