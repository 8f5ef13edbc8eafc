// Hostile and odd data files through the reader, each ending loaded or
// refused within fixed bounds: at most MaxSeconds of wall time and
// MaxGrowthMiB of peak memory above where the read started. The bounds are
// generous safety limits for a shared machine and sanitizer builds, not a
// benchmark: a reader that expands entities or buffers without limit blows
// through them by orders of magnitude.

#include "ResourceProbe.h"
#include "store/DataFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/inotify.h>
#include <unistd.h>

using namespace tally;

namespace {

constexpr qint64 MaxSeconds = 10;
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

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

enum class Outcome { Loaded, Refused, Either };

struct Measured {
    Result<QVector<NumberItem>> result;
    qint64 ms;
    qint64 growthKiB;
};

Measured readMeasured(const QString& path) {
    testing::ResourceProbe probe;
    Result<QVector<NumberItem>> r = readDataFile(path, vba::LocaleProfile::enUS());
    return Measured{std::move(r), probe.elapsedMs(), probe.peakGrowthKiB()};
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
    QByteArray le("\xFF\xFE");
    for (const QChar c : utf16)
        le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
    QTest::newRow("UTF-16 little-endian") << le << int(Outcome::Loaded) << ThreeItemsLoaded;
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

    QByteArray laughs = "<!DOCTYPE Tallybook [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    laughs +=
        "]><Tallybook><NumberItem Name=\"&l9;\" Value=\"1\" CopyFormat=\"&l9;\"/></Tallybook>";
    QTest::newRow("nested entity expansion (billion laughs)")
        << laughs << int(Outcome::Either) << QVector<NumberItem>{};
    const QByteArray wide(100000, 'w');
    QByteArray quadratic = "<!DOCTYPE Tallybook [<!ENTITY w \"" + wide + "\">]><Tallybook>";
    quadratic += "<NumberItem Name=\"" + QByteArray("&w;").repeated(20000) + "\" Value=\"1\"/>";
    quadratic += "</Tallybook>";
    QTest::newRow("one wide entity repeated (quadratic blow-up)")
        << quadratic << int(Outcome::Either) << QVector<NumberItem>{};

    constexpr int Levels = 100000;
    QTest::newRow("100,000 levels of nesting")
        << "<Tallybook>" + QByteArray("<a>").repeated(Levels) +
               "<NumberItem Name=\"deep\" Value=\"1\"/>" + QByteArray("</a>").repeated(Levels) +
               "</Tallybook>"
        << int(Outcome::Either) << QVector<NumberItem>{};

    const QString tenMiB(10 * 1024 * 1024, QLatin1Char('n'));
    QTest::newRow("10 MiB attributes")
        << "<Tallybook><NumberItem Name=\"" + tenMiB.toLatin1() + "\" Value=\"5\" CopyFormat=\"" +
               tenMiB.toLatin1() + "\"/></Tallybook>"
        << int(Outcome::Loaded) << QVector<NumberItem>{{tenMiB, 5, tenMiB}};
    QByteArray manyAttributes = "<Tallybook><NumberItem Name=\"many\" Value=\"3\"";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " x" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    manyAttributes += "/></Tallybook>";
    QByteArray thousand = "<Tallybook><NumberItem Name=\"many\" Value=\"3\"";
    for (int i = 0; i < 1000; ++i)
        thousand += " x" + QByteArray::number(i) + "='=>" + QByteArray::number(i) + "'";
    thousand += "/></Tallybook>";
    QTest::newRow("1,000 attributes on one element")
        << thousand << int(Outcome::Loaded) << QVector<NumberItem>{{QStringLiteral("many"), 3, {}}};
    QTest::newRow("100,000 attributes on one element")
        << manyAttributes << int(Outcome::Either) << QVector<NumberItem>{};
    QByteArray manyUtf16("\xFF\xFE");
    for (const QChar c : QString::fromLatin1(manyAttributes))
        manyUtf16 += char(c.unicode() & 0xFF), manyUtf16 += char(c.unicode() >> 8);
    QTest::newRow("100,000 attributes on one element, UTF-16")
        << manyUtf16 << int(Outcome::Either) << QVector<NumberItem>{};
    QTest::newRow("NUL bytes") << "<Tallybook>" + QByteArray(1000, '\0') + "</Tallybook>"
                               << int(Outcome::Refused) << QVector<NumberItem>{};
}

void TestHostileFiles::boundedOutcome() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QVector<NumberItem>, items);

    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    QVERIFY(writeFile(path, bytes));
    const Measured m = readMeasured(path);
    qInfo("%s after %lld ms, peak memory +%lld KiB",
          m.result ? "loaded"
                   : qPrintable(QStringLiteral("refused (") +
                                m.result.error().description.left(100) + QLatin1Char(')')),
          m.ms, m.growthKiB);
    QVERIFY2(m.ms <= MaxSeconds * 1000, qPrintable(QString::number(m.ms) + QStringLiteral(" ms")));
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
    case Outcome::Either:
        if (!m.result)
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
    QTest::newRow("external entity in an attribute")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY x SYSTEM \"%1\">]>"
                      "<Tallybook><NumberItem Name=\"&x;\" Value=\"1\"/></Tallybook>");
    QTest::newRow("external entity in content")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY x SYSTEM \"%1\">]>"
                      "<Tallybook>&x;<NumberItem Name=\"a\" Value=\"1\"/></Tallybook>");
    QTest::newRow("external parameter entity")
        << QByteArray("<!DOCTYPE Tallybook [<!ENTITY % p SYSTEM \"%1\"> %p;]>"
                      "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>");
    QTest::newRow("external DTD") << QByteArray(
        "<!DOCTYPE Tallybook SYSTEM \"%1\">"
        "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>");
    QTest::newRow("public identifier")
        << QByteArray("<!DOCTYPE Tallybook PUBLIC \"-//x//y\" \"%1\">"
                      "<Tallybook><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>");
    QTest::newRow("XInclude") << QByteArray(
        "<Tallybook xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"%1\" "
        "parse=\"text\"/><NumberItem Name=\"a\" Value=\"1\"/></Tallybook>");
}

void TestHostileFiles::externalReferencesNeverOpened() {
    QFETCH(QByteArray, shape);
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "<NumberItem Name=\"SECRET\" Value=\"9\"/>"));
    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    for (const QByteArray& ref :
         {QUrl::fromLocalFile(secret).toEncoded(), QFile::encodeName(secret)}) {
        QVERIFY(writeFile(path, QByteArray(shape).replace("%1", ref)));
        AccessWatch watch(secret);
        QVERIFY(watch.valid());
        const Measured m = readMeasured(path);
        QVERIFY2(!watch.touched(), "the reader opened the outside file");
        if (m.result) {
            for (const NumberItem& item : m.result.value()) {
                QVERIFY(!item.name.contains(QLatin1String("SECRET")));
                QVERIFY(!item.copyFormat.contains(QLatin1String("SECRET")));
            }
        } else {
            QVERIFY(!m.result.error().description.contains(QLatin1String("SECRET")));
        }
    }
}

// 200 MiB of well-formed items, streamed to disk: refused by its size before
// a byte is parsed, or read within the bounds; the file is deleted after.
void TestHostileFiles::hugeFileRefusedWithoutReadingIt() {
    const QString path = m_dir.filePath(QStringLiteral("Numbers.v2.XML"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (int i = 0; chunk.size() < (1 << 20); ++i)
            chunk += "<NumberItem Name=\"item " + QByteArray::number(i) +
                     "\" Value=\"1\" CopyFormat=\"0000\"/>\n";
        QVERIFY(f.write("<Tallybook>\n") > 0);
        for (qint64 written = 0; written < 200LL << 20; written += chunk.size())
            QVERIFY(f.write(chunk) == chunk.size());
        QVERIFY(f.write("</Tallybook>\n") > 0);
    }
    const Measured m = readMeasured(path);
    QFile::remove(path);
    qInfo("200 MiB file: %s after %lld ms, peak memory +%lld KiB", m.result ? "loaded" : "refused",
          m.ms, m.growthKiB);
    QVERIFY(m.ms <= MaxSeconds * 1000);
    QVERIFY(m.growthKiB <= MaxGrowthMiB * 1024);
    if (!m.result)
        QCOMPARE(m.result.error().number, err::FileError);
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
