#pragma once

namespace tally {

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ,
// whose default action ends the process before anything can be told. Called
// first thing at start, so such a write fails with EFBIG instead and takes
// the usual error path: the save is reported as failed and the file stays
// as it was.
void letWritesPastTheFileSizeLimitFail();

} // namespace tally
