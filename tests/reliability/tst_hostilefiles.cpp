// Hostile and odd data files through the reader, each ending loaded or
// refused as stated, within MaxGrowthMiB of peak memory above where the read
// started. The bound is a generous safety limit for sanitizer builds, not a
// goal: a reader that expands entities or buffers without limit blows
// through it by orders of magnitude. How long each read takes is measured by
// bench_reliability.

#include "HostileDocuments.h"
#include "store/DataFile.h"
#include "helpers/FileBytes.h"
#include "helpers/ResourceProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/inotify.h>
#include <unistd.h>

using namespace tally;

namespace {

constexpr qint64 MaxGrowthMiB = 512;

const QByteArray ThreeItems = "<Tallybook>"
                              "<NumberItem Name=\"Счёт\" Value=\"41\" CopyFormat=\"0000\"/>"
                              "<NumberItem Name=\"Акт\" Value=\"7\" CopyFormat=\"\"/>"
                              "<NumberItem Name=\"Zeta\" Value=\"2147483647\" CopyFormat=\"@\"/>"
                              "</Tallybook>\n";
const QVector<NumberItem> ThreeItemsLoaded{
    {QStringLiteral("Счёт"), 41, QStringLiteral("0000")},
    {QStringLiteral("Акт"), 7, {}},
    {QStringLiteral("Zeta"), 2147483647, QStringLiteral("@")}};

using testing::writeBytes;

enum class Outcome { Loaded, Refused };

struct Measured {
    Result<QVector<NumberItem>> result;
    qint64 growthKiB;
};

Measured readMeasured(const QString& path) {
    testing::ResourceProbe probe;
    Result<QVector<NumberItem>> r = readDataFile(path, vba::LocaleProfile::enUS());
    return Measured{std::move(r), probe.peakGrowthKiB()};
}

// Watches one file for any open or read while it lives.
class AccessWatch {
public:
    explicit AccessWatch(const QString& path) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_wd =
                inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~AccessWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool valid() const { return m_fd >= 0 && m_wd >= 0; }
    bool touched() const {
        char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd = -1;
    int m_wd = -1;
};

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void boundedOutcome_data();
    void boundedOutcome();
    void everyTruncationRefused();
    void externalReferencesNeverOpened_data();
    void externalReferencesNeverOpened();
    void hugeFileRefusedWithoutReadingIt();

private:
    QTemporaryDir m_dir;
};

void TestHostileFiles::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestHostileFiles::boundedOutcome_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVector<NumberItem>>("items"); // when loaded

    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    QTest::newRow("UTF-8 byte-order mark")
        << "\xEF\xBB\xBF" + decl + ThreeItems << int(Outcome::Loaded) << ThreeItemsLoaded;
    const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n") +
                          QString::fromUtf8(ThreeItems);
    QTest::newRow("UTF-16 little-endian")
        << testing::utf16le(utf16) << int(Outcome::Loaded) << ThreeItemsLoaded;
    QByteArray be("\xFE\xFF");
    for (const QChar c : utf16)
        be += char(c.unicode() >> 8), be += char(c.unicode() & 0xFF);
    QTest::newRow("UTF-16 big-endian") << be << int(Outcome::Loaded) << ThreeItemsLoaded;

    // Malformed UTF-8 is a fatal error in XML; a reader that patched it over
    // would save the patched text back over the user's own bytes.
    for (const auto& [name, seq] :
         {std::pair{"lone continuation byte", "\x80"}, std::pair{"truncated sequence", "\xD0"},
          std::pair{"overlong slash", "\xC0\xAF"}, std::pair{"encoded surrogate", "\xED\xA0\x80"},
          std::pair{"beyond U+10FFFF", "\xF4\x90\x80\x80"}, std::pair{"0xFF byte", "\xFF"}}) {
        QTest::newRow(qPrintable(QStringLiteral("invalid UTF-8: ") + QLatin1String(name)))
            << "<Tallybook><NumberItem Name=\"a" + QByteArray(seq) + "b\" Value=\"1\"/></Tallybook>"
            << int(Outcome::Refused) << QVector<NumberItem>{};
    }

    // Entity declarations are refused outright, so neither bomb goes off.
    QTest::newRow("nested entity expansion (billion laughs)")
        << testing::billionLaughs() << int(Outcome::Refused) << QVector<NumberItem>{};
    QTest::newRow("one wide entity repeated (quadratic blow-up)")
        << testing::quadraticBlowup() << int(Outcome::Refused) << QVector<NumberItem>{};
    QTest::newRow("100,000 levels of nesting")
        << testing::deepNesting(100000) << int(Outcome::Refused) << QVector<NumberItem>{};

    const QString sevenMiB(7 * 1024 * 1024, QLatin1Char('n'));
    // Longer than a name may be: the row is skipped (and counted), cheaply.
    QTest::newRow("7 MiB attributes") << testing::wideAttributes(sevenMiB) << int(Outcome::Loaded)
                                      << QVector<NumberItem>{};
    const QVector<NumberItem> many{{QStringLiteral("many"), 3, {}}};
    // Up to the cap, with markup characters inside the values; one more is
    // refused.
    QByteArray atCap = "<Tallybook><NumberItem Name=\"many\" Value=\"3\"";
    for (int i = 0; i < 62; ++i)
        atCap += " x" + QByteArray::number(i) + "='=>" + QByteArray::number(i) + "'";
    QTest::newRow("64 attributes on one element")
        << atCap + "/></Tallybook>" << int(Outcome::Loaded) << many;
    QTest::newRow("65 attributes on one element")
        << atCap + " y='1'/></Tallybook>" << int(Outcome::Refused) << QVector<NumberItem>{};
    // The reader caps the attributes of one element.
    QTest::newRow("100,000 attributes on one element")
        << testing::manyAttributes(100000) << int(Outcome::Refused) << QVector<NumberItem>{};
    QTest::newRow("100,000 attributes on one element, UTF-16")
        << testing::utf16le(QString::fromLatin1(testing::manyAttributes(100000)))
        << int(Outcome::Refused) << QVector<NumberItem>{};
    QTest::newRow("NUL bytes") << "<Tallybook>" + QByteArray(1000, '\0') + "</Tallybook>"
                               << int(Outcome::Refused) << QVector<NumberItem>{};
}

void TestHostileFiles::boundedOutcome() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QVector<NumberItem>, items);

    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    QVERIFY(writeBytes(path, bytes));
    const Measured m = readMeasured(path);
    qInfo("%s, peak memory +%lld KiB",
          m.result ? "loaded"
                   : qPrintable(QStringLiteral("refused (") +
                                m.result.error().description.left(100) + QLatin1Char(')')),
          m.growthKiB);
    QVERIFY2(m.growthKiB <= MaxGrowthMiB * 1024,
             qPrintable(QString::number(m.growthKiB) + QStringLiteral(" KiB")));

    switch (Outcome(outcome)) {
    case Outcome::Loaded:
        QVERIFY2(m.result.ok(), qPrintable(m.result ? QString() : m.result.error().description));
        QCOMPARE(m.result.value(), items);
        break;
    case Outcome::Refused:
        QVERIFY(!m.result.ok());
        QCOMPARE(m.result.error().number, err::FileError);
        break;
    }
}

// A file cut short anywhere (an interrupted copy, a full disk under another
// program) never loads as fewer items: saving that would drop the rest.
void TestHostileFiles::everyTruncationRefused() {
    const QByteArray whole = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + ThreeItems;
    const qsizetype rootEnd = whole.lastIndexOf("</Tallybook>") + qsizetype(strlen("</Tallybook>"));
    for (qsizetype n = 0; n < rootEnd; ++n) {
        const Result<QVector<NumberItem>> r =
            parseDataDocument(whole.left(n), vba::LocaleProfile::enUS());
        QVERIFY2(!r.ok(), qPrintable(QStringLiteral("a prefix of %1 bytes loaded %2 items")
                                         .arg(n)
                                         .arg(r ? r.value().size() : 0)));
    }
    QCOMPARE(parseDataDocument(whole.left(rootEnd), vba::LocaleProfile::enUS()).value(),
             ThreeItemsLoaded);
}

void TestHostileFiles::externalReferencesNeverOpened_data() {
    QTest::addColumn<QByteArray>("shape"); // %1 stands for the outside file's URL
    QTest::addColumn<bool>("loads");       // else refused
    QTest::newRow("external entity in an attribute")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY x SYSTEM \"%1\">]>"
                      "<Tallybook><NumberItem Name=\"&x;\" Value=\"1\"/></Tallybook>")
        << false;
    QTest::newRow("external entity in content")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY x SYSTEM \"%1\">]>"
                      "<Tallybook>&x;<NumberItem Name=\"a\" Value=\"1\"/></Tallybook>")
        << false;
    QTest::newRow("external parameter entity")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY % p SYSTEM \"%1\"> %p;]>"
                      "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>")
        << false;
    QTest::newRow("external DTD")
        << QByteArray("<!DOCTYPE Tallybook SYSTEM \"%1\">"
                      "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>")
        << false;
    QTest::newRow("public identifier")
        << QByteArray("<!DOCTYPE Tallybook PUBLIC \"-//x//y\" \"%1\">"
                      "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>")
        << false;
    QTest::newRow("XInclude")
        << QByteArray(
               "<Tallybook xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"%1\" "
               "parse=\"text\"/><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>")
        << false; // refused for its namespace declaration
}

void TestHostileFiles::externalReferencesNeverOpened() {
    QFETCH(QByteArray, shape);
    QFETCH(bool, loads);
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeBytes(secret, "<NumberItem Name=\"SECRET\" Value=\"9\"/>"));
    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    for (const QByteArray& ref :
         {QUrl::fromLocalFile(secret).toEncoded(), QFile::encodeName(secret)}) {
        QVERIFY(writeBytes(path, QByteArray(shape).replace("%1", ref)));
        AccessWatch watch(secret);
        QVERIFY(watch.valid());
        const Measured m = readMeasured(path);
        QVERIFY2(!watch.touched(), "the reader opened the outside file");
        if (loads) {
            // Only the document's own item: nothing from outside joined it.
            QVERIFY2(m.result.ok(),
                     qPrintable(m.result ? QString() : m.result.error().description));
            QCOMPARE(m.result.value(), (QVector<NumberItem>{{QStringLiteral("a"), 1, {}}}));
        } else {
            QVERIFY(!m.result.ok());
            QCOMPARE(m.result.error().number, err::FileError);
            QVERIFY(!m.result.error().description.contains(QLatin1String("SECRET")));
        }
    }
}

// 200 MiB of well-formed items, streamed to disk: refused by its size before
// a byte is parsed; the file is deleted after.
void TestHostileFiles::hugeFileRefusedWithoutReadingIt() {
    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    QVERIFY(testing::writeHugeDataFile(path, 200));
    const Measured m = readMeasured(path);
    QFile::remove(path);
    qInfo("200 MiB file: %s, peak memory +%lld KiB", m.result ? "loaded" : "refused", m.growthKiB);
    QVERIFY(m.growthKiB <= MaxGrowthMiB * 1024);
    QVERIFY(!m.result.ok());
    QCOMPARE(m.result.error().number, err::FileError);
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
