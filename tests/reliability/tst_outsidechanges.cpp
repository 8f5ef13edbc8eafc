// Another program rewrites the data file many times a second while the store
// polls and "the user" raises values and saves. Every state the collection
// takes is a whole document of the other program or the program's own state
// after its raises; every save writes such a state; every version seen on
// disk is one of the other program's documents or one of the saves; and once
// the other program stops, the collection shows exactly what the file holds.

#include "fakes/FakeErrorReporter.h"
#include "mainwindow/SaveRetryPrompt.h"
#include "store/DataFile.h"
#include "store/DataStore.h"
#include "helpers/FileBytes.h"
#include "helpers/TestSeed.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

using namespace tally;

namespace {

using Items = QVector<NumberItem>;

Items sorted(Items items) {
    std::sort(items.begin(), items.end(), [](const NumberItem& a, const NumberItem& b) {
        return std::tie(a.name, a.value, a.copyFormat) < std::tie(b.name, b.value, b.copyFormat);
    });
    return items;
}

// The other program's document number w.
Items writerDocument(int w) {
    Items items;
    for (int i = 0; i < 3 + w % 5; ++i)
        items.push_back(
            NumberItem{QStringLiteral("Writer %1 row %2").arg(w, 6, 10, QLatin1Char('0')).arg(i),
                       i * 10, QStringLiteral("0000")});
    return items;
}

// Whether the items are exactly one of the other program's documents.
bool isWriterDocument(const Items& items) {
    if (items.isEmpty())
        return false;
    static const QRegularExpression re(QStringLiteral("^Writer (\\d+) row"));
    const QRegularExpressionMatch m = re.match(items.first().name);
    return m.hasMatch() && sorted(items) == sorted(writerDocument(m.captured(1).toInt()));
}

class SavedStates {
public:
    void add(const Items& items) {
        QMutexLocker lock(&m_mutex);
        m_states.push_back(sorted(items));
    }
    bool contains(const Items& items) const {
        const Items s = sorted(items);
        QMutexLocker lock(&m_mutex);
        return m_states.contains(s);
    }

private:
    mutable QMutex m_mutex;
    QVector<Items> m_states;
};

} // namespace

class TestOutsideChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writerPollerAndSaverRace();
};

void TestOutsideChanges::writerPollerAndSaverRace() {
    // Polls of the store, each after a pause of 50 to 100 ms: a race of
    // about ten seconds. A count, not a clock, so a slow machine runs the
    // same race rather than a shorter one.
    constexpr int Polls = 130;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Numbers.v2.XML"));
    const vba::LocaleProfile locale = vba::LocaleProfile::enUS();
    QVERIFY(writeDataFile(path, writerDocument(0)).ok());

    const quint32 seed = testing::testSeed();

    SavedStates saves;
    std::atomic<bool> stop{false};
    std::atomic<bool> writerFailed{false};
    std::atomic<int> writes{0};
    std::atomic<int> inPlaceWrites{0};

    // The other program: mostly atomic replacements, every fourth document
    // written in place in two halves, as a plain editor would.
    std::thread writer([&] {
        QRandomGenerator random(seed);
        for (int w = 1; !stop; ++w) {
            if (w % 4 == 0) {
                const QByteArray doc = serializeDataDocument(writerDocument(w));
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    writerFailed = true;
                    return;
                }
                f.write(doc.left(doc.size() / 2));
                f.flush();
                QThread::usleep(500);
                f.write(doc.mid(doc.size() / 2));
                f.close();
                ++inPlaceWrites;
            } else if (!writeDataFile(path, writerDocument(w)).ok()) {
                writerFailed = true;
                return;
            }
            ++writes;
            QThread::usleep(random.bounded(5000u, 25000u));
        }
    });

    // Every version that appears on disk, as often as it can be looked at.
    QStringList strangers;
    std::atomic<int> versions{0};
    std::atomic<int> tornViews{0};
    std::thread observer([&] {
        QByteArray last;
        while (!stop) {
            const QByteArray bytes = testing::readBytes(path);
            if (!bytes.isEmpty() && bytes != last) {
                last = bytes;
                ++versions;
                const Result<Items> parsed = parseDataDocument(bytes, locale);
                if (!parsed)
                    ++tornViews; // an in-place write caught half way
                else if (!isWriterDocument(parsed.value()) && !saves.contains(parsed.value()))
                    strangers << QString::fromUtf8(bytes);
            }
            QThread::usleep(300);
        }
    });

    ItemCollection items;
    DataStore store(items, path, locale);
    fakes::FakeErrorReporter reporter;
    QRandomGenerator random(seed + 1);
    // The last whole state the collection was given by a load, with the
    // raises made since: what the collection must hold at every save.
    std::optional<Items> expected;
    int polls = 0, loads = 0, failedLoads = 0, raises = 0;
    QStringList faults;

    while (polls < Polls && faults.isEmpty()) {
        ++polls;
        switch (store.reloadIfChanged()) {
        case DataStore::Poll::Loaded:
            ++loads;
            if (!isWriterDocument(items.items()) && !saves.contains(items.items()))
                faults << QStringLiteral("a load gave a state that was never on disk whole");
            expected = items.items();
            break;
        case DataStore::Poll::LoadFailed:
            ++failedLoads;
            break;
        default:
            break;
        }
        if (expected && items.count() > 0 && polls % 2 == 0) {
            const int row = static_cast<int>(random.bounded(items.count()));
            const NumberItem before = items.item(row);
            items.setValue(row, before.value + 1);
            for (NumberItem& item : *expected) {
                if (item == before) {
                    item.value += 1;
                    break;
                }
            }
            if (sorted(items.items()) != sorted(*expected))
                faults << QStringLiteral("the collection drifted from its last load and raises");
            saves.add(items.items());
            if (!saveWithRetryPrompt(store, reporter))
                faults << QStringLiteral("a save failed");
            ++raises;
        }
        QTest::qWait(static_cast<int>(random.bounded(50u, 100u)));
    }
    stop = true;
    writer.join();
    observer.join();

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(!writerFailed);
    QVERIFY(reporter.calls.isEmpty());
    if (!strangers.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 versions on disk were neither the other program's "
                                        "nor a save; the first:\n")
                             .arg(strangers.size()) +
                         strangers.first()));
    // The other program has stopped: one more poll and the window shows the file.
    store.reloadIfChanged();
    const Result<Items> onDisk = readDataFile(path, locale);
    QVERIFY(onDisk.ok());
    QCOMPARE(sorted(items.items()), sorted(onDisk.value()));

    qInfo("%d writes by the other program (%d in place), %d polls, %d loads, %d failed loads, "
          "%d raises saved; %d versions seen on disk, %d of them caught half written",
          writes.load(), inPlaceWrites.load(), polls, loads, failedLoads, raises, versions.load(),
          tornViews.load());
    // The race really ran both ways.
    QVERIFY(loads > 10);
    QVERIFY(raises > 10);
}

QTEST_GUILESS_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
