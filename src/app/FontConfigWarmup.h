#pragma once

#include <thread>

namespace tally {

// Reads the system's font configuration on a second thread, ahead of the
// first text the program lays out. Loading it costs about as much as the
// rest of the start-up, and it does not need the display.
//
// When the program goes straight into the tray nothing shows text at start:
// the load then waits until the window has been put away (start() is queued
// after it), so that it does not compete with the start on a machine with
// few cores, yet the first show finds the configuration ready.
class FontConfigWarmup {
public:
    FontConfigWarmup() = default;
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

    // Starts the load, unless it has started before or finish() has come
    // first.
    void start();
    // Text is about to be laid out: waits for a load under way, so that the
    // two threads do not both load the configuration. A load not started by
    // then never starts; the font database loads it when first needed.
    void finish();

private:
    std::thread m_thread;
    bool m_finished = false;
};

} // namespace tally
