// Saves generation after generation to one data file until it is killed.
// After each save that returned, it reports the generation on stdout with
// one unbuffered write, so the parent knows which save was in progress.
// Usage: crash_saver <data file> <first generation>

#include "Generations.h"
#include "store/DataFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (qint64 k = std::atoll(argv[2]);; ++k) {
        const tally::Status saved = tally::writeDataFile(path, tally::testing::generation(k));
        if (!saved) {
            std::fprintf(stderr, "save %lld failed: %s\n", static_cast<long long>(k),
                         qPrintable(saved.error().description));
            return 1;
        }
        const std::string line = std::to_string(k) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
}
