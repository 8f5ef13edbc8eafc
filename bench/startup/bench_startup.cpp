// Start-up to hidden-in-tray, the program with 1,000 items against a bare
// Qt Widgets program with a window and a tray icon, run alternately.
// Prints the median wall time from process start to "hidden" and the median
// peak memory of each, and their ratios.
//
//   bench_startup [rounds [probe [bare]]]     (needs a display with a tray)
//
// probe and bare name other builds of the two programs, to set an earlier
// build of the program beside this one in the same session.

#include "store/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double ms;
    long kib;
};

bool runOnce(const QString& exe, const QProcessEnvironment& env, Sample& out) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(exe, {});
    if (!p.waitForStarted(10000))
        return false;
    QByteArray seen;
    while (!seen.contains('\n')) {
        if (!p.waitForReadyRead(20000))
            return false;
        seen += p.readAllStandardOutput();
    }
    out.ms = double(clock.nsecsElapsed()) / 1e6;
    const QList<QByteArray> words = seen.trimmed().split(' ');
    if (words.size() != 2 || words.at(0) != "hidden")
        return false;
    out.kib = words.at(1).toLong();
    p.waitForFinished(10000);
    return true;
}

template <typename T> T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString probeExe =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(PROBE_EXE);
    const QString bareExe = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(BARE_EXE);
    QTemporaryDir home;
    const QString dataDir = home.filePath(QStringLiteral("data/Duskfield/Tallyroll"));
    QDir().mkpath(dataDir);
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVector<tally::NumberItem> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back({QStringLiteral("Counter %1").arg(i, 4, 10, QLatin1Char('0')), i * 37,
                         QStringLiteral("\"INV-\"000000")});
    if (!tally::writeDataFile(dataDir + QStringLiteral("/Numbers.v2.XML"), items)) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    std::vector<double> programMs, bareMs;
    std::vector<long> programKib, bareKib;
    for (int r = 0; r < rounds; ++r) {
        Sample s{};
        if (!runOnce(probeExe, env, s)) {
            std::fprintf(stderr, "the program did not hide into a tray (is there one?)\n");
            return 1;
        }
        programMs.push_back(s.ms);
        programKib.push_back(s.kib);
        if (!runOnce(bareExe, env, s)) {
            std::fprintf(stderr, "the bare program did not report\n");
            return 1;
        }
        bareMs.push_back(s.ms);
        bareKib.push_back(s.kib);
    }
    const double pm = median(programMs), bm = median(bareMs);
    const long pk = median(programKib), bk = median(bareKib);
    std::printf("rounds %d\n", rounds);
    std::printf("start to hidden, median: program %.1f ms, bare %.1f ms, ratio %.2f\n", pm, bm,
                pm / bm);
    std::printf("peak memory, median: program %.1f MiB, bare %.1f MiB, ratio %.2f, "
                "difference %.1f MiB\n",
                pk / 1024.0, bk / 1024.0, double(pk) / double(bk), (pk - bk) / 1024.0);
    return 0;
}
