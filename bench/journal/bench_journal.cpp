// history NAME over a year's journal of a busy office: 1,000,000 entries of
// 40 counters (about 200 MB), streamed in bounded memory. Each reading runs
// in a fresh process of its own (this program started again), so its peak
// resident size (getrusage ru_maxrss) is its own; the file is read once
// before, so every reading finds it in the page cache. The bare reading is
// getline(3) over the same file, doing nothing with the lines.
//
// Each reading's rate is given by wall time and by the CPU time the child
// used (user + system): on a machine shared with other work the wall time
// also counts the waiting for a core, so the bound is checked on the CPU
// time, the reading's own cost.
//
//   bench_journal [folder]   (a temporary folder by default)
//
// Exits 1 when history NAME misses 64 MiB or 100 MB/s.
#include "cli/HistoryCommand.h"
#include "store/DataFile.h"
#include "store/JournalFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Entries = 1000000;
constexpr int Counters = 40;
constexpr double MemoryBoundMiB = 64.0;
constexpr double RateBoundMBs = 100.0;

QString counterName(int i) {
    static const QStringList words{u"Счёт-фактура"_s, u"Invoice"_s, u"Договор поставки"_s,
                                   u"Ticket"_s, u"Акт выполненных работ"_s};
    return words.at(i % words.size()) + u" № "_s + QString::number(i);
}

// The journal of one year: raises, copies and now and then a lower, spread
// over the counters, with the data file holding where they ended.
qint64 writeJournal(const QString& dataFile) {
    QFile file(tally::journalPathFor(dataFile, 2026));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QVector<qint32> values(Counters, 1000);
    const QDateTime time(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    tally::JournalEntry e;
    e.user = u"a.petrova"_s;
    e.host = u"buh-ws-07.office.example"_s;
    e.copyFormat = u"\"INV-\"000000"_s;
    QByteArray chunk;
    quint32 random = 12345;
    for (int i = 0; i < Entries; ++i) {
        random = random * 1664525u + 1013904223u;
        const int counter = int((random >> 8) % Counters);
        const int kind = int((random >> 20) % 10);
        e.time = time.addMSecs(qint64(i) * 25000).toString(Qt::ISODateWithMs);
        e.source = tally::JournalSource(kind % 3);
        e.name = counterName(counter);
        e.oldValue = values[counter];
        e.action = kind < 6 ? tally::JournalAction::Raise
                   : kind < 9 ? tally::JournalAction::Copy
                              : tally::JournalAction::Lower;
        values[counter] += e.action == tally::JournalAction::Raise   ? 1
                           : e.action == tally::JournalAction::Lower ? -1
                                                                     : 0;
        e.newValue = values[counter];
        e.copyText = u"INV-%1"_s.arg(values[counter], 6, 10, QLatin1Char('0'));
        chunk += tally::encodeJournalLine(e);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    QVector<tally::NumberItem> items;
    for (int c = 0; c < Counters; ++c)
        items.append({counterName(c), values[c], u"\"INV-\"000000"_s});
    if (!tally::writeDataFile(dataFile, items).ok())
        return -1;
    return file.size();
}

// --- the child: one reading, its output counted and dropped

int childReading(const QString& mode, const QString& dataFile) {
    qint64 outBytes = 0;
    qint64 lines = 0;
    if (mode == u"bare"_s) {
        std::FILE* in = std::fopen(QFile::encodeName(tally::journalPathFor(dataFile, 2026)), "re");
        if (!in)
            return 2;
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t got = 0;
        while ((got = ::getline(&line, &capacity, in)) > 0) {
            outBytes += got;
            ++lines;
        }
        std::free(line);
        std::fclose(in);
    } else {
        QStringList arguments{u"history"_s};
        if (mode != u"all"_s)
            arguments << counterName(7);
        if (mode == u"csv"_s)
            arguments << u"--csv"_s;
        const tally::CommandLine line = tally::parseCommandLine(arguments);
        const tally::ExitStatus status = tally::printHistory(
            dataFile, line,
            [&](QByteArrayView bytes) {
                outBytes += bytes.size();
                ++lines;
            },
            [](const QString& warning) { std::fprintf(stderr, "%s\n", qPrintable(warning)); });
        if (status != tally::ExitStatus::Success)
            return 2;
    }
    std::printf("%lld %lld\n", static_cast<long long>(lines), static_cast<long long>(outBytes));
    return 0;
}

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    QByteArray output;
    bool ok = false;
};

Measured runChild(const QString& mode, const QString& dataFile) {
    int pipeFds[2];
    Measured measured;
    if (::pipe(pipeFds) != 0)
        return measured;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray modeBytes = mode.toUtf8();
    const QByteArray dataBytes = QFile::encodeName(dataFile);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::execl(self.constData(), self.constData(), "--child", modeBytes.constData(),
                dataBytes.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        measured.output.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    measured.seconds = double(timer.nsecsElapsed()) / 1e9;
    measured.peakMiB = double(usage.ru_maxrss) / 1024.0;
    auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    measured.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return childReading(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]));
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QFile::decodeName(argv[1]) : temporary.path();
    const QString dataFile = folder + u"/Numbers.v2.XML"_s;
    QElapsedTimer timer;
    timer.start();
    const qint64 size = writeJournal(dataFile);
    if (size < 0) {
        std::fprintf(stderr, "cannot write the journal in %s\n", qPrintable(folder));
        return 2;
    }
    const double megabytes = double(size) / 1e6;
    std::printf("journal: %d entries of %d counters, %.1f MB, written in %.1f s\n", Entries,
                Counters, megabytes, double(timer.elapsed()) / 1000.0);
    runChild(u"bare"_s, dataFile); // into the page cache

    bool withinBounds = true;
    std::printf("%-24s %8s %8s %8s %8s %9s %10s\n", "reading", "wall s", "MB/s", "CPU s",
                "MB/s", "peak MiB", "lines out");
    for (const QString& mode : {u"bare"_s, u"name"_s, u"csv"_s, u"all"_s}) {
        const Measured m = runChild(mode, dataFile);
        const char* label = mode == u"bare"_s   ? "bare getline(3)"
                            : mode == u"name"_s ? "history NAME"
                            : mode == u"csv"_s  ? "history NAME --csv"
                                                : "history (every item)";
        std::printf("%-24s %8.3f %8.1f %8.3f %8.1f %9.1f %10s\n", label, m.seconds,
                    megabytes / m.seconds, m.cpuSeconds, megabytes / m.cpuSeconds, m.peakMiB,
                    m.output.split(' ').value(0).constData());
        if (!m.ok) {
            std::printf("  the reading failed\n");
            withinBounds = false;
        }
        if (mode == u"name"_s &&
            (m.peakMiB > MemoryBoundMiB || megabytes / m.cpuSeconds < RateBoundMBs)) {
            std::printf("  over the bound: %.0f MiB and %.0f MB/s are the limits\n",
                        MemoryBoundMiB, RateBoundMBs);
            withinBounds = false;
        }
    }
    return withinBounds ? 0 : 1;
}
