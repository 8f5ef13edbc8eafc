/*
 * Ignores SIGXFSZ, so oversized writes fail with EFBIG instead of ending the process.
 */
#include "support/FileSizeLimit.h"

#include <csignal>

namespace tally {

void letWritesPastTheFileSizeLimitFail() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace tally
