// Each hostile shape of data file must load or be refused within 2 s and
// 256 MiB. Every shape is read in a child process of its own, so its peak
// resident size (getrusage ru_maxrss) is its own. Then two writer processes
// raise one counter through the store's transaction (apply): raises per second, and whether
// every raise was counted.
//
//   bench_hostile           exit 2 when a shape is over a bound
//   bench_hostile --smoke   ten raises per writer, no bound judged: only that
//                           every shape is read and every raise counted
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "store/ItemCollection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tally::NumberItem;

namespace {

const tally::vba::LocaleProfile Profile = tally::vba::LocaleProfile::enUS();
constexpr double TimeBoundSeconds = 2.0;
constexpr double MemoryBoundMiB = 256.0;

QByteArray dtdWithAttributeDefaults() {
    QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE Tallybook [";
    for (int i = 0; i < 20000; ++i)
        doc += "<!ATTLIST NumberItem d" + QByteArray::number(i) + " CDATA 'x'>";
    doc += "]><Tallybook>";
    for (int i = 0; i < 200000; ++i)
        doc += "<NumberItem Name='a' Value='1'/>";
    return doc + "</Tallybook>";
}

QByteArray tagsAtTheAttributeCap() {
    QByteArray tag = "<NumberItem Name='a' Value='1'";
    for (int i = 3; i <= 64; ++i)
        tag += " x" + QByteArray::number(i) + "='v'";
    tag += "/>";
    return "<Tallybook>" + tag.repeated(5000) + "</Tallybook>";
}

QByteArray utf7Document() {
    // "<" and ">" written as UTF-7 would hide markup from a byte scan.
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><Tallybook>";
    for (int i = 0; i < 200000; ++i)
        doc += "+ADw-NumberItem Name='a' Value='1'/+AD4-";
    return doc + "</Tallybook>";
}

QByteArray twoMillionMinimalRows() {
    return "<Tallybook>" + QByteArray("<NumberItem Name=\"a\" Value=\"0\"/>").repeated(2000000) +
           "</Tallybook>";
}

QByteArray minimalRowsAtTheLimit() {
    // As many minimal rows as the size bound holds: the most rows a file can
    // bring.
    const QByteArray row = "<NumberItem Name=\"a\" Value=\"0\"/>";
    const qint64 rows = (tally::MaxDataFileSize - 32) / row.size();
    return "<Tallybook>" + row.repeated(rows) + "</Tallybook>";
}

QByteArray fullSizeFile() {
    // Rows with long names up to the size bound, to the byte.
    const QByteArray head = "<Tallybook>";
    const QByteArray tail = "</Tallybook>";
    const QByteArray row =
        "<NumberItem Name=\"" + QByteArray(1000, 'n') + "\" Value=\"1\" CopyFormat=\"0000\"/>\n";
    const qint64 room = tally::MaxDataFileSize - head.size() - tail.size();
    QByteArray doc = head + row.repeated(room / row.size());
    doc += QByteArray(room % row.size(), ' ');
    return doc + tail;
}

// Each UTF-16 code unit in the byte order asked for, no byte order mark.
QByteArray utf16Units(const QByteArray& latin1, bool bigEndian) {
    QByteArray out;
    out.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

QByteArray otherByteOrderDeclared() {
    // Big-endian bytes naming UTF-16LE: read in the other order, the rest is
    // one tag with 100,000 attributes.
    QByteArray body = "<Tallybook><NumberItem Name=\"many\" Value=\"3\"";
    for (int i = 0; i < 100000; ++i)
        body += " x" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    body += "/></Tallybook>";
    return utf16Units("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>", true) +
           utf16Units(body, false);
}

QByteArray namespacesDeepThenManyElements() {
    // 255 levels, each declaring 64 namespaces, around four million small
    // elements.
    QByteArray open = "<Tallybook>";
    QByteArray close;
    for (int level = 0; level < 255; ++level) {
        open += "<e";
        for (int k = 0; k < 64; ++k)
            open += " xmlns:p" + QByteArray::number(k) + "=\"u" + QByteArray::number(level) + "\"";
        open += ">";
        close += "</e>";
    }
    return open + QByteArray("<a/>").repeated(4000000) + close + "</Tallybook>";
}

QByteArray escapedNamesPastTheBound() {
    // Five names of a million '>' each, every one written as "&gt;": 20 MB.
    const QByteArray name = QByteArray("&gt;").repeated(1000000);
    QByteArray doc = "<Tallybook>";
    for (int i = 0; i < 5; ++i)
        doc += "<NumberItem Name=\"" + name + QByteArray::number(i) + "\" Value=\"1\"/>";
    return doc + "</Tallybook>";
}

QByteArray sixMillionCharacterName() {
    return "<Tallybook><NumberItem Name=\"" + QByteArray(6000000, 'n') +
           "\" Value=\"1\"/><NumberItem Name=\"ok\" Value=\"2\"/></Tallybook>";
}

struct Outcome {
    double seconds = 0;
    double maxRssMiB = 0;
    int status = -1; // rows loaded, or -1 when refused
};

// Reads the file in a child and reports its wall time and peak memory.
Outcome loadInChild(const QString& path) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        QElapsedTimer timer;
        timer.start();
        tally::ItemCollection items(QLocale(QLocale::English));
        tally::DataStore store(items, path, Profile);
        const auto poll = store.reloadIfChanged();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const int rows = poll == tally::DataStore::Poll::Loaded ? items.count() : -1;
        const ssize_t w1 = ::write(pipeFds[1], &seconds, sizeof seconds);
        const ssize_t w2 = ::write(pipeFds[1], &rows, sizeof rows);
        ::_exit(w1 == sizeof seconds && w2 == sizeof rows ? 0 : 1);
    }
    ::close(pipeFds[1]);
    Outcome out;
    const ssize_t r1 = ::read(pipeFds[0], &out.seconds, sizeof out.seconds);
    const ssize_t r2 = ::read(pipeFds[0], &out.status, sizeof out.status);
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (r1 != sizeof out.seconds || r2 != sizeof out.status)
        out.status = -2;
    out.maxRssMiB = double(usage.ru_maxrss) / 1024.0;
    return out;
}

// Two processes, each raising the one counter perWriter times. True when
// every raise was saved and counted.
bool interleavedWriters(const QString& folder, int perWriter) {
    const QString path = folder + u"/"_s + QString::fromLatin1(tally::DataFileName);
    if (!tally::writeDataFile(path, {{u"n"_s, 0, {}}})) {
        std::printf("could not write %s\n", qPrintable(path));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        if (child == 0) {
            tally::ItemCollection items(QLocale(QLocale::English));
            tally::DataStore store(items, path, Profile);
            store.reloadIfChanged();
            int failed = 0;
            for (int i = 0; i < perWriter; ++i) {
                const auto st = store.apply(tally::ItemOperation::step(
                    items.rowId(0), items.item(0), tally::StepDirection::Up));
                failed += st.ok() ? 0 : 1;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    bool allSaved = true;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        allSaved = allSaved && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const auto loaded = tally::readDataFile(path, Profile);
    const int final = loaded.ok() ? loaded.value().first().value : -1;
    std::printf("two writers, %d raises each: final value %d of %d, every save %s, "
                "%.2f s, %.0f raises/s\n",
                perWriter, final, 2 * perWriter, allSaved ? "succeeded" : "did NOT succeed",
                seconds, 2 * perWriter / seconds);
    return allSaved && final == 2 * perWriter;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool smoke = argc > 1 && qstrcmp(argv[1], "--smoke") == 0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::pair<const char*, std::function<QByteArray()>> shapes[] = {
        {"DTD, 20,000 ATTLIST defaults, 200,000 tags", dtdWithAttributeDefaults},
        {"5,000 tags at the attribute cap", tagsAtTheAttributeCap},
        {"UTF-7 document", utf7Document},
        {"two million minimal rows", twoMillionMinimalRows},
        {"minimal rows up to the size limit", minimalRowsAtTheLimit},
        {"a file at the size limit, 1 KB names", fullSizeFile},
        {"UTF-16LE declared over big-endian bytes", otherByteOrderDeclared},
        {"255 levels of 64 namespaces, 4 M elements", namespacesDeepThenManyElements},
        {"names of 5 M '>' written as &gt; (20 MB)", escapedNamesPastTheBound},
        {"a 6-million-character name", sixMillionCharacterName},
    };
    bool allWithin = true;
    bool allRead = true;
    std::printf("%-46s %10s %9s %10s %s\n", "shape", "size MiB", "time s", "peak MiB", "outcome");
    for (const auto& [name, make] : shapes) {
        const QString path = dir.filePath(QString::fromLatin1(tally::DataFileName));
        QFile::remove(path);
        const QByteArray bytes = make();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        const Outcome o = loadInChild(path);
        const bool within =
            o.status > -2 && o.seconds <= TimeBoundSeconds && o.maxRssMiB <= MemoryBoundMiB;
        allWithin = allWithin && within;
        allRead = allRead && o.status > -2;
        const QByteArray outcome = o.status >= 0    ? "loaded " + QByteArray::number(o.status)
                                   : o.status == -1 ? QByteArray("refused")
                                                    : QByteArray("child failed");
        std::printf("%-46s %10.1f %9.3f %10.1f %s%s\n", name, double(bytes.size()) / 1048576.0,
                    o.seconds, o.maxRssMiB, outcome.constData(), within ? "" : "  OVER THE BOUND");
    }
    const bool counted = interleavedWriters(dir.path(), smoke ? 10 : 1000);
    if (!allRead || !counted)
        return 1;
    return allWithin || smoke ? 0 : 2;
}
