#pragma once

// The seed of a test that picks random moments or values. Taken from
// TALLYROLL_TEST_SEED when set, so a failure can be replayed; otherwise a
// fresh one. Printed either way.

#include <QRandomGenerator>
#include <QtGlobal>

namespace tally::testing {

inline quint32 testSeed() {
    bool given = false;
    const quint32 fromEnv = qEnvironmentVariable("TALLYROLL_TEST_SEED").toUInt(&given);
    const quint32 seed = given ? fromEnv : QRandomGenerator::global()->generate();
    qInfo("random seed %u (%s; replay with TALLYROLL_TEST_SEED=%u)", seed,
          given ? "from TALLYROLL_TEST_SEED" : "fresh", seed);
    return seed;
}

} // namespace tally::testing
