/*
 * Tests the data file layer. serializeDataDocument writes items as an XML Tallybook document,
 * parseDataDocument and loadDataDocument read one back under a locale profile, readDataFile and
 * writeDataFile move documents to and from disk, and keepUnreadableFile sets a time-stamped copy
 * of a file aside. Data-driven slots pair each document with the items or the failure it must
 * give, and round-trip tests serialize, parse and compare. The file tests work in temporary
 * folders, using helpers that read and write raw bytes and cap the size a write may reach. When
 * run as root, the permission test repeats its write in a child process running as an unprivileged
 * user, so that the permission bits take effect.
 */
#include "store/DataFile.h"
#include "helpers/FileBytes.h"
#include "helpers/FileSizeCap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using tally::NumberItem;
using tally::testing::FileSizeCap;
using tally::testing::readBytes;
using tally::testing::writeBytes;
using Items = QVector<NumberItem>;

namespace {

// The single locale profile passed to every parse and load call in this file.
const tally::vba::LocaleProfile Locale = tally::vba::LocaleProfile::enUS();

// Wraps the body in an XML declaration and the Tallybook root, with no line breaks between the
// rows.
QByteArray book(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Tallybook>" + body + "</Tallybook>\n";
}

// The permissions Qt reports for a file that only its owner, the current user, can read and write:
// Qt sets the User bits alongside the Owner bits.
constexpr QFileDevice::Permissions OwnerReadWrite = QFileDevice::ReadOwner |
                                                    QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser;

// Each UTF-16 code unit in the byte order asked for, no byte order mark.
QByteArray utf16Units(const QString& text, bool bigEndian) {
    QByteArray out;
    for (const QChar c : text) {
        // Splits each code unit into its two bytes, e.g. 'a' (0x0061) gives 00 61 big-endian and
        // 61 00 little-endian.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// A row tag with one attribute more than a tag may have.
QByteArray atTheCapPlusOne() {
    // Name and Value are two attributes; adding x3 through x65 brings the tag to 65, one over the
    // 64 that the "64 attributes on a tag" row shows a tag may carry.
    QByteArray tag = "<NumberItem Name='a' Value='1'";
    for (int i = 3; i <= 65; ++i)
        tag += " x" + QByteArray::number(i) + "='v'";
    return tag + "/>";
}

// writeDataFile in a child process running as the user nobody, for the
// faults that permission bits cause: root passes them. The folder is lent to
// that user for the time being.
tally::Status writeAsUnprivilegedUser(const QString& folder, const QString& path,
                                      const Items& items) {
    // The same number serves as the user id and the group id.
    constexpr uid_t Nobody = 65534;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // Hands the folder to nobody, so its owner permission bits are the ones that user meets.
    if (::chown(nativeFolder.constData(), Nobody, Nobody) != 0)
        return tally::Status{};
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return tally::Status{};
    const pid_t child = ::fork();
    // In the child, the supplementary groups, then the group, then the user are dropped; after
    // setuid the process could no longer change its groups.
    if (child == 0) {
        ::close(pipeFds[0]);
        // Stays -1 if any step of dropping privileges fails.
        qint32 number = -1;
        if (::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 &&
            ::geteuid() == Nobody) {
            const tally::Status st = tally::writeDataFile(path, items);
            // 0 for a successful write, otherwise the error number.
            number = st.ok() ? 0 : st.error().number;
        }
        // _exit ends the child without running the atexit handlers of the parent's copied state.
        const bool sent = ::write(pipeFds[1], &number, sizeof number) == sizeof number;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    qint32 number = -1;
    // The parent reads the one qint32 the child sends.
    const bool received = ::read(pipeFds[0], &number, sizeof number) == sizeof number;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives the folder back to root; the result is ignored.
    [[maybe_unused]] const int restored = ::chown(nativeFolder.constData(), 0, 0);
    // A child that could not become nobody reports success, which fails the
    // test rather than passing it unseen.
    if (!received || number <= 0)
        return tally::Status{};
    // Rebuilds an error from the child's number, which the test compares with FileError.
    return tally::Error{number, u"written as nobody"_s};
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The written document, byte for byte: the shape other programs read.
    void writesTheDocument() {
        // A Cyrillic name, the largest qint32, and formats with quotes and surrounding blanks
        // cover escaping and whitespace.
        const Items items{
            {u"Счёт"_s, 0, u"\"INV-\"000000"_s}, {u"b"_s, 2147483647, {}}, {u"c"_s, 5, u" 0.0 "_s}};
        // Each row is indented by four spaces, attributes use double quotes, quotes become &quot;,
        // and CopyFormat is written even when it is empty.
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Tallybook>\n"
            "    <NumberItem Name=\"Счёт\" Value=\"0\" CopyFormat=\"&quot;INV-&quot;000000\"/>\n"
            "    <NumberItem Name=\"b\" Value=\"2147483647\" CopyFormat=\"\"/>\n"
            "    <NumberItem Name=\"c\" Value=\"5\" CopyFormat=\" 0.0 \"/>\n"
            "</Tallybook>\n";
        const QByteArray written = tally::serializeDataDocument(items);
        QCOMPARE(written, expected);
        // Blanks around a copy format are written as they are; reading trims them.
        const auto parsed = tally::parseDataDocument(written, Locale);
        QVERIFY(parsed.ok());
        // The format " 0.0 " reads back as "0.0".
        QCOMPARE(parsed.value().at(2).copyFormat, u"0.0"_s);
    }

    void emptyCollectionWritesEmptyBook() {
        const QByteArray bytes = tally::serializeDataDocument({});
        // Collects the name of every start element, to show that the empty document holds only the
        // root.
        QXmlStreamReader reader(bytes);
        QStringList elements;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                elements << reader.name().toString();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(elements, QStringList{u"Tallybook"_s});
        const auto parsed = tally::parseDataDocument(bytes, Locale);
        QVERIFY(parsed.ok());
        QVERIFY(parsed.value().isEmpty());
    }

    void readerRules_data() {
        // Each row pairs a document with the items parseDataDocument must return, in file order.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Items>("expected");
        QTest::newRow("empty book") << book("") << Items{};
        QTest::newRow("self-closing book") << QByteArray("<Tallybook/>") << Items{};
        QTest::newRow("file order kept, sorting is the collection's")
            << book("<NumberItem Name='b' Value='1' CopyFormat='x'/>"
                    "<NumberItem Name='a' Value='2' CopyFormat=''/>")
            << Items{{u"b"_s, 1, u"x"_s}, {u"a"_s, 2, {}}};
        QTest::newRow("two of the same name")
            << book("<NumberItem Name='a' Value='1'/><NumberItem Name='a' Value='2'/>")
            << Items{{u"a"_s, 1, {}}, {u"a"_s, 2, {}}};
        // A name that is missing, empty or all blanks drops its row.
        QTest::newRow("missing or blank name dropped")
            << book("<NumberItem Value='1'/><NumberItem Name=' \t ' Value='2'/>"
                    "<NumberItem Name='' Value='3'/><NumberItem Name='ok' Value='4'/>")
            << Items{{u"ok"_s, 4, {}}};
        // A value must be digits from 0 up to the largest qint32; 2147483648 is one over, and
        // negatives, letters, blanks and a missing Value are refused too.
        QTest::newRow("refused values dropped")
            << book("<NumberItem Name='neg' Value='-5'/><NumberItem Name='abc' Value='abc'/>"
                    "<NumberItem Name='empty' Value=''/><NumberItem Name='blank' Value='  '/>"
                    "<NumberItem Name='missing'/><NumberItem Name='big' Value='2147483648'/>"
                    "<NumberItem Name='ok' Value='0'/>")
            << Items{{u"ok"_s, 0, {}}};
        QTest::newRow("bounds and leading zeros")
            << book("<NumberItem Name='max' Value='2147483647'/>"
                    "<NumberItem Name='zeros' Value='007'/>")
            << Items{{u"max"_s, 2147483647, {}}, {u"zeros"_s, 7, {}}};
        // Character references for tab, line feed, carriage return and no-break space are trimmed
        // like plain blanks.
        QTest::newRow("surrounding blanks trimmed")
            << book("<NumberItem Name='  a b  ' Value='  5 ' CopyFormat=' 0.00 '/>"
                    "<NumberItem Name='&#9;c&#10;' Value='&#13;6&#10;' CopyFormat='&#160;x'/>")
            << Items{{u"a b"_s, 5, u"0.00"_s}, {u"c"_s, 6, u"x"_s}};
        // Rows inside another element, or inside a row, are not read; only the outer "top" counts.
        QTest::newRow("only direct children of the root")
            << book("<Group><NumberItem Name='deep' Value='1'/></Group>"
                    "<NumberItem Name='top' Value='2'>"
                    "<NumberItem Name='inner' Value='3'/></NumberItem>")
            << Items{{u"top"_s, 2, {}}};
        // Element names match case exactly, attribute order does not matter, and unknown
        // attributes are ignored.
        QTest::newRow("other elements, attributes, text and comments ignored")
            << book("<!-- note --><Other Name='x' Value='1'/>text<?pi data?>"
                    "<NumberItem Extra='y' CopyFormat='f' Value='3' Name='n' xmlnsish='no'/>"
                    "<numberitem Name='case' Value='4'/>")
            << Items{{u"n"_s, 3, u"f"_s}};
        // Under a root other than Tallybook no row is read, yet the parse still succeeds.
        QTest::newRow("another root holds nothing")
            << QByteArray("<Book><NumberItem Name='a' Value='1'/></Book>") << Items{};
        // The CDATA section's row-like content is text, not a row.
        QTest::newRow("byte order mark and CDATA")
            << QByteArray("\xEF\xBB\xBF<Tallybook><![CDATA[<NumberItem Name='x' Value='1'/>]]>"
                          "<NumberItem Name='y' Value='2'/></Tallybook>")
            << Items{{u"y"_s, 2, {}}};
        // Name, Value and x3 through x64 make exactly 64 attributes.
        QByteArray atTheCap = "<NumberItem Name='a' Value='1'";
        for (int i = 3; i <= 64; ++i)
            atTheCap += " x" + QByteArray::number(i) + "='v'";
        QTest::newRow("64 attributes on a tag") << book(atTheCap + "/>") << Items{{u"a"_s, 1, {}}};
        QTest::newRow("UTF-8 declared in any case")
            << QByteArray("<?xml version='1.0' encoding='Utf-8'?><Tallybook>"
                          "<NumberItem Name='a' Value='1'/></Tallybook>")
            << Items{{u"a"_s, 1, {}}};
        const QString utf16Doc = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                 u"<Tallybook><NumberItem Name=\"ы\" Value=\"2\"/></Tallybook>"_s;
        // FF FE marks little-endian UTF-16, and the document's code units follow as raw bytes.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(utf16Doc.utf16()), utf16Doc.size() * 2);
        QTest::newRow("UTF-16 declared, with its byte order mark")
            << utf16 << Items{{u"ы"_s, 2, {}}};
        const QString beDoc = u"<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>"
                              u"<Tallybook><NumberItem Name=\"b\" Value=\"3\"/></Tallybook>"_s;
        QTest::newRow("UTF-16BE declared over big-endian bytes without a mark")
            << utf16Units(beDoc, true) << Items{{u"b"_s, 3, {}}};
        // Each character is written as an entity, so the raw attribute is far longer than
        // MaxItemTextLength while the decoded text is exactly that long: the bound applies to
        // decoded text.
        const QString longest(tally::MaxItemTextLength, u'&');
        QTest::newRow("name and format at the length bound")
            << book("<NumberItem Name='" + QByteArray("&amp;").repeated(longest.size()) +
                    "' Value='1' CopyFormat='" + QByteArray("&gt;").repeated(longest.size()) +
                    "'/>")
            << Items{{longest, 1, QString(tally::MaxItemTextLength, u'>')}};
    }
    void readerRules() {
        QFETCH(QByteArray, document);
        QFETCH(Items, expected);
        const auto parsed = tally::parseDataDocument(document, Locale);
        // The failure description is shown only when the parse fails.
        QVERIFY2(parsed.ok(), parsed.ok() ? "" : qPrintable(parsed.error().description));
        QCOMPARE(parsed.value(), expected);
    }

    // Every row the reader leaves out is counted, so a save can keep the file
    // before it drops them.
    void skippedRowsCounted_data() {
        QTest::addColumn<QByteArray>("document");
        // How many items must be kept, and how many rows counted as skipped.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("skipped");
        QTest::newRow("all rows read") << book("<NumberItem Name='a' Value='1'/>") << 1 << 0;
        QTest::newRow("empty name, refused value, blank name")
            << book("<NumberItem Name='' Value='1'/><NumberItem Name='b' Value='-3'/>"
                    "<NumberItem Name='  ' Value='1'/><NumberItem Name='c' Value='2'/>")
            << 1 << 3;
        // A non-row element under the root also counts as skipped.
        QTest::newRow("another element among the rows")
            << book("<Other/><NumberItem Name='c' Value='2'/>") << 1 << 1;
        // A foreign root counts as one skipped row.
        QTest::newRow("a document of another kind")
            << QByteArray("<Book><NumberItem Name='a' Value='1'/></Book>") << 0 << 1;
        QTest::newRow("an empty book") << book("") << 0 << 0;
        // A name or copy format no box could take: skipped like any row the
        // program cannot hold, so the file is kept before a save drops it.
        const QByteArray overBound(tally::MaxItemTextLength + 1, 'n');
        // The third name is at the bound once its surrounding blanks are trimmed, so it is kept:
        // length is measured after trimming, giving one kept and two skipped.
        QTest::newRow("name or copy format over the length bound")
            << book("<NumberItem Name='" + overBound + "' Value='1'/>"
                    "<NumberItem Name='f' Value='1' CopyFormat='" + overBound + "'/>"
                    "<NumberItem Name='  " + overBound.left(tally::MaxItemTextLength) + "  ' "
                    "Value='1'/>")
            << 1 << 2;
    }
    void skippedRowsCounted() {
        QFETCH(QByteArray, document);
        QFETCH(int, items);
        QFETCH(int, skipped);
        const auto loaded = tally::loadDataDocument(document, Locale);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.value().items.size(), items);
        QCOMPARE(loaded.value().skippedRows, skipped);
    }

    // Documents that must end as a failed load, never a crash, a hang, or a
    // read of anything outside the file.
    void refusedDocuments_data() {
        // Each of these documents must fail with FileError.
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray(" \n ");
        // chopped(5) drops the last five bytes, cutting into the closing root tag.
        QTest::newRow("truncated") << book("<NumberItem Name='a' Value='1'/>").chopped(5);
        QTest::newRow("unclosed element") << book("<NumberItem Name='a' Value='1'>");
        QTest::newRow("attribute twice") << book("<NumberItem Name='a' Name='b' Value='1'/>");
        QTest::newRow("raw ampersand") << book("<NumberItem Name='a & b' Value='1'/>");
        QTest::newRow("two roots") << QByteArray("<Tallybook/><Tallybook/>");
        QTest::newRow("control character reference")
            << book("<NumberItem Name='a&#1;' Value='1'/>");
        QTest::newRow("undeclared entity") << book("<NumberItem Name='&nope;' Value='1'/>");
        QTest::newRow("undeclared entity with an external DTD")
            << QByteArray("<!DOCTYPE Tallybook SYSTEM 'file:///etc/passwd'>"
                          "<Tallybook><NumberItem Name='a' Value='1'/>&ext;</Tallybook>");
        QTest::newRow("external DTD, entity in an attribute")
            << QByteArray("<!DOCTYPE Tallybook SYSTEM 'file:///etc/passwd'>"
                          "<Tallybook><NumberItem Name='&ext;' Value='1'/></Tallybook>");
        QTest::newRow("external DTD by public id")
            << QByteArray("<!DOCTYPE Tallybook PUBLIC '-//X//Y//EN' 'y.dtd'><Tallybook/>");
        QTest::newRow("internal entity")
            << QByteArray("<!DOCTYPE Tallybook [<!ENTITY e 'x'>]>"
                          "<Tallybook><NumberItem Name='&e;' Value='1'/></Tallybook>");
        QTest::newRow("unused entity declaration")
            << QByteArray("<!DOCTYPE Tallybook [<!ENTITY e 'x'>]><Tallybook/>");
        // Declares l0 through l12, each made of ten references to the one before, so l12 would
        // expand to 10^12 copies of "lol".
        QByteArray laughs = "<!DOCTYPE Tallybook [<!ENTITY l0 'lol'>";
        for (int i = 1; i <= 12; ++i) {
            laughs += "<!ENTITY l" + QByteArray::number(i) + " '";
            for (int k = 0; k < 10; ++k)
                laughs += "&l" + QByteArray::number(i - 1) + ";";
            laughs += "'>";
        }
        laughs += "]><Tallybook><NumberItem Name='&l12;' Value='1'/>&l12;</Tallybook>";
        QTest::newRow("billion laughs") << laughs;
        // Keeps the same declarations and uses l12 only as the default value of Name, so any
        // expansion could come only through an attribute default.
        QByteArray inDefault = laughs.left(laughs.indexOf("]>"));
        inDefault += "<!ATTLIST NumberItem Name CDATA '&l12;'>]>"
                     "<Tallybook><NumberItem Value='1'/></Tallybook>";
        QTest::newRow("billion laughs in an attribute default") << inDefault;
        QTest::newRow("parameter entities")
            << QByteArray("<!DOCTYPE Tallybook [<!ENTITY % p '<!ENTITY q \"x\">'> %p;]>"
                          "<Tallybook/>");
        // A document type of any kind: the program never writes one, and its
        // attribute defaults cost time on every tag.
        QTest::newRow("a DTD without entities")
            << QByteArray("<!DOCTYPE Tallybook [<!ELEMENT Tallybook ANY>]>"
                          "<Tallybook><NumberItem Name='a' Value='1'/></Tallybook>");
        QTest::newRow("a bare DOCTYPE") << QByteArray("<!DOCTYPE Tallybook><Tallybook/>");
        QTest::newRow("attribute defaults")
            << QByteArray("<!DOCTYPE Tallybook [<!ATTLIST NumberItem a1 CDATA 'x' a2 CDATA 'y'>]>"
                          "<Tallybook><NumberItem Name='a' Value='1'/></Tallybook>");
        // Encodings in which markup would hide from the scan before parsing.
        QTest::newRow("UTF-7 declared")
            << QByteArray("<?xml version='1.0' encoding='UTF-7'?>"
                          "<Tallybook>+ADw-NumberItem Name='a' Value='1'/+AD4-</Tallybook>");
        QTest::newRow("a legacy code page declared")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><Tallybook/>");
        QTest::newRow("UTF-16 declared over single bytes")
            << QByteArray("<?xml version='1.0' encoding='UTF-16'?><Tallybook/>");
        // 65 attributes, one over what a tag may carry.
        QTest::newRow("65 attributes on a tag") << book(atTheCapPlusOne());
        // The declaration switches the parser to the other byte order: the
        // scan before parsing would see CJK text where the parser sees tags.
        QTest::newRow("UTF-16LE declared over big-endian bytes")
            << utf16Units(u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>"_s, true) +
                   utf16Units(QString::fromLatin1(book(atTheCapPlusOne())), false);
        QTest::newRow("UTF-16BE declared after a little-endian mark")
            << QByteArray("\xFF\xFE") +
                   utf16Units(u"<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><Tallybook/>"_s,
                              false);
        // The program writes no namespaces; the parser's work for each grows
        // with the depth it is declared at.
        QTest::newRow("a namespace declared on a row")
            << book("<NumberItem Name='n' Value='1' other:Name='no' xmlns:other='urn:x'/>");
        QTest::newRow("a default namespace on the root")
            << QByteArray("<Tallybook xmlns='urn:x'><NumberItem Name='a' Value='1'/></Tallybook>");
        QTest::newRow("a namespace declared after a line break")
            << book("<a\n\txmlns:p = 'urn:x'/><NumberItem Name='a' Value='1'/>");
        // MaxDataElementDepth levels of <a> inside the root make one level more than the bound,
        // since the root counts as one (see depthWithinBoundLoads).
        QTest::newRow("nested past the depth bound")
            << book(QByteArray("<a>").repeated(tally::MaxDataElementDepth) +
                    QByteArray("</a>").repeated(tally::MaxDataElementDepth));
        // 200000 unclosed levels, with no Tallybook root at all.
        QTest::newRow("very deep nesting, unclosed") << QByteArray("<a>").repeated(200000);
    }
    void refusedDocuments() {
        QFETCH(QByteArray, document);
        const auto parsed = tally::parseDataDocument(document, Locale);
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error().number, tally::err::FileError);
    }

    // A load that runs past its budget stops and fails, whatever the reason
    // it was slow.
    void loadPastItsBudgetRefused() {
        // 200000 rows, enough work that a zero budget is overrun.
        const QByteArray rows = book(QByteArray("<NumberItem Name='a' Value='1'/>").repeated(200000));
        // The third argument is the time budget; a zero budget must stop the load.
        const auto loaded = tally::loadDataDocument(rows, Locale, std::chrono::milliseconds(0));
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.error().number, tally::err::FileError);
        QVERIFY(loaded.error().description.contains(u"too long"_s));
        // The same rows within a budget they can meet load (a generous one:
        // the test also runs under valgrind).
        QVERIFY(tally::loadDataDocument(rows, Locale, std::chrono::minutes(10)).ok());
    }

    void depthWithinBoundLoads() {
        const int inner = tally::MaxDataElementDepth - 1; // the root is one level
        // One row plus inner levels, which puts the document exactly at the depth bound.
        const QByteArray doc =
            book("<NumberItem Name='a' Value='1'/>" + QByteArray("<a>").repeated(inner) +
                 QByteArray("</a>").repeated(inner));
        const auto parsed = tally::parseDataDocument(doc, Locale);
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.value().size(), 1);
    }

    void externalEntityNeverRead() {
        // The entity points at a file in the same temporary folder; the load must fail, and its
        // error must not quote that file's content.
        QTemporaryDir dir;
        const QString secretPath = dir.filePath(u"secret.txt"_s);
        QVERIFY(writeBytes(secretPath, "TOP-SECRET"));
        const QByteArray url = QUrl::fromLocalFile(secretPath).toEncoded();
        const QByteArray doc = "<!DOCTYPE Tallybook [<!ENTITY xxe SYSTEM '" + url +
                               "'>]><Tallybook><NumberItem Name='&xxe;' Value='1'/>"
                               "<NumberItem Name='x' Value='2' CopyFormat='&xxe;'/></Tallybook>";
        const QString dataPath = dir.filePath(u"Numbers.v2.XML"_s);
        QVERIFY(writeBytes(dataPath, doc));
        // Going through readDataFile tests the path that reads from disk.
        const auto parsed = tally::readDataFile(dataPath, Locale);
        QVERIFY(!parsed.ok());
        QVERIFY(!parsed.error().description.contains(u"TOP-SECRET"_s));
    }

    // Whatever the collection can hold comes back from the file unchanged
    // (surrounding blanks aside, which the reader trims).
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        // Covers characters that need escaping, a CDATA end marker and text that already looks
        // like an entity.
        QTest::newRow("markup characters") << u"a & b <c> \"d\" 'e' ]]> &amp;"_s;
        QTest::newRow("tabs and line breaks inside") << u"a\tb\nc\r\nd\re"_s;
        QTest::newRow("Cyrillic and accents") << u"Счёт № 5 — café"_s;
        QTest::newRow("outside the basic plane") << u"😀 𝄞 𠜎"_s;
        QTest::newRow("other line separators") << u"a\u0085b\u2028c"_s;
        QTest::newRow("no-break space inside") << u"a\u00A0b"_s;
        QTest::newRow("delete and C1 controls") << u"a\u007Fb\u0080c\u009F"_s;
        QTest::newRow("a format with quotes and backslash") << u"\"INV-\"000000\\-yyyy"_s;
        QTest::newRow("as long as a name or format may be")
            << QString(tally::MaxItemTextLength, u'ж');
    }
    void roundTrip() {
        QFETCH(QString, text);
        // The text serves as both the name and the copy format, next to a plain second row.
        const Items items{{text, 42, text}, {u"plain"_s, 0, {}}};
        const auto parsed = tally::parseDataDocument(tally::serializeDataDocument(items), Locale);
        QVERIFY2(parsed.ok(), parsed.ok() ? "" : qPrintable(parsed.error().description));
        QCOMPARE(parsed.value(), items);
    }

    // Characters XML 1.0 cannot hold become U+FFFD, visibly, and the file
    // still loads; the rest of the text is kept.
    void unwritableCharactersReplaced_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // U+FFFD, the replacement character.
        const QChar r(0xFFFD);
        QTest::newRow("NUL") << u"a"_s + QChar(0) + u"b"_s << u"a"_s + r + u"b"_s;
        QTest::newRow("C0 controls")
            << u"\u0001x\u001Fy\u000B"_s << QString(r) + u"x"_s + r + u"y"_s + r;
        QTest::newRow("lone high surrogate")
            << u"a"_s + QChar(0xD83D) + u"b"_s << u"a"_s + r + u"b"_s;
        QTest::newRow("lone low surrogate at the end") << u"a"_s + QChar(0xDE00) << u"a"_s + r;
        // A low surrogate followed by a high one is not a pair, so each becomes its own
        // replacement.
        QTest::newRow("reversed pair") << QString(QChar(0xDE00)) + QChar(0xD83D) << QString(r) + r;
        QTest::newRow("noncharacters FFFE and FFFF")
            << u"x"_s + QChar(0xFFFE) + QChar(0xFFFF) << u"x"_s + r + r;
        // A valid surrogate pair after a replaced control character is kept whole.
        QTest::newRow("valid pair after a bad one")
            << QChar(0x0001) + u"😀"_s << QString(r) + u"😀"_s;
    }
    void unwritableCharactersReplaced() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The name gets an "n" prefix, while the copy format is the text alone.
        const Items items{{u"n"_s + text, 1, text}};
        const auto parsed = tally::parseDataDocument(tally::serializeDataDocument(items), Locale);
        QVERIFY2(parsed.ok(), parsed.ok() ? "" : qPrintable(parsed.error().description));
        QCOMPARE(parsed.value(), (Items{{u"n"_s + expected, 1, expected}}));
    }

    // A UTF-16 document can carry a lone surrogate that the writer cannot
    // write back; the reader replaces it as the writer would, so a load, a
    // save and a second load give the same items.
    void loneSurrogatesInUtf16RoundTrip() {
        // Built as a QString so lone surrogates can be placed in it, then written out as raw
        // UTF-16 bytes after a little-endian mark.
        const QString doc = u"<Tallybook><NumberItem Name=\"a"_s + QChar(0xD800) +
                            u"b\" Value=\"1\" CopyFormat=\""_s + QChar(0xDC00) +
                            u"\"/></Tallybook>"_s;
        QByteArray utf16("\xFF\xFE", 2);
        utf16.append(reinterpret_cast<const char*>(doc.utf16()), doc.size() * 2);
        const auto loaded = tally::parseDataDocument(utf16, Locale);
        QVERIFY(loaded.ok());
        const QChar r(0xFFFD);
        // Both lone surrogates read back as U+FFFD.
        QCOMPARE(loaded.value(), (Items{{u"a"_s + r + u"b"_s, 1, QString(r)}}));
        const auto reloaded =
            tally::parseDataDocument(tally::serializeDataDocument(loaded.value()), Locale);
        QVERIFY(reloaded.ok());
        QCOMPARE(reloaded.value(), loaded.value());
    }

    void readFileFailures() {
        QTemporaryDir dir;
        // Both a missing file and a folder fail to read.
        QVERIFY(!tally::readDataFile(dir.filePath(u"missing.xml"_s), Locale).ok());
        QVERIFY(!tally::readDataFile(dir.path(), Locale).ok());

        // Over the bound: refused from its size, without reading it (sparse).
        const QString huge = dir.filePath(u"huge.xml"_s);
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(book("<NumberItem Name='a' Value='1'/>")) > 0);
        // resize extends the file to one byte over MaxDataFileSize.
        QVERIFY(f.resize(tally::MaxDataFileSize + 1));
        f.close();
        const auto parsed = tally::readDataFile(huge, Locale);
        QVERIFY(!parsed.ok());
        // The error must name the reason, "too large".
        QVERIFY(parsed.error().description.contains(u"too large"_s));
    }

    // Rows whose document would be larger than a file the reader takes are
    // refused before anything is written: a save never leaves a file that
    // the next start cannot read.
    void saveOverTheSizeBoundRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        const QByteArray old = tally::serializeDataDocument({{u"old"_s, 1, {}}});
        QVERIFY(writeBytes(path, old));
        // Every '>' is written as "&gt;": four bytes for one character.
        Items rows;
        // Each row carries two texts of MaxItemTextLength '>' characters, four written bytes each;
        // the loop adds rows while i*2*4*length stays within MaxDataFileSize, so the full set
        // writes past the bound.
        const QString wide(tally::MaxItemTextLength, u'>');
        for (int i = 0; qint64(i) * 2 * 4 * wide.size() <= tally::MaxDataFileSize; ++i)
            rows.push_back(NumberItem{wide.left(wide.size() - 6) + u"%1"_s.arg(i, 6), i, wide});
        const tally::Status written = tally::writeDataFile(path, rows);
        QVERIFY(!written.ok());
        QCOMPARE(written.error().number, tally::err::FileError);
        // The error text states the bound.
        QVERIFY(written.error().description.contains(u"16 MiB"_s));
        QCOMPARE(readBytes(path), old);
        // No temporary file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"Numbers.v2.XML"_s});
        // A few rows fewer fit within the bound: they save and read back whole.
        rows.resize(rows.size() - 8);
        QVERIFY(tally::writeDataFile(path, rows).ok());
        const auto reread = tally::readDataFile(path, Locale);
        QVERIFY(reread.ok());
        QCOMPARE(reread.value().size(), rows.size());
    }

    void writeCreatesOwnerOnlyFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        const Items items{{u"a"_s, 1, u"f"_s}};
        QVERIFY(writeBytes(path, "old"));
        // The old file is readable by group and others; after the write only the owner bits may
        // remain, so the new file does not inherit the old mode.
        QVERIFY(QFile::setPermissions(path, OwnerReadWrite | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        QVERIFY(tally::writeDataFile(path, items).ok());
        QCOMPARE(QFile::permissions(path), OwnerReadWrite);
        const auto parsed = tally::readDataFile(path, Locale);
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.value(), items);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"Numbers.v2.XML"_s});
    }

    // A write that fails leaves the previous file whole and no stray
    // temporary file behind.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("a folder stands at the path") << u"folder"_s;
        QTest::newRow("the path lies below a regular file") << u"below-file"_s;
        QTest::newRow("the disk fills part way through") << u"size-cap"_s;
        QTest::newRow("the disk fills part way through a small file") << u"small-size-cap"_s;
        QTest::newRow("read-only folder") << u"read-only"_s;
    }
    void failedWriteKeepsOldFile() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QString path = dir.filePath(u"Numbers.v2.XML"_s);
        const QByteArray old = tally::serializeDataDocument({{u"old"_s, 1, {}}});
        Items big;
        // 2000 rows, so the document is far larger than either size cap.
        for (int i = 0; i < 2000; ++i)
            big.push_back(NumberItem{u"item %1"_s.arg(i), i, u"0000"_s});

        tally::Status written;
        if (how == u"folder"_s) {
            // A folder stands where the file should go.
            QVERIFY(QDir().mkdir(path));
            written = tally::writeDataFile(path, big);
            QVERIFY(QFileInfo(path).isDir());
        } else if (how == u"below-file"_s) {
            QVERIFY(writeBytes(path, old));
            // Targets a path below a regular file, which cannot be created.
            written = tally::writeDataFile(path + u"/Numbers.v2.XML"_s, big);
        } else if (how == u"size-cap"_s) {
            QVERIFY(writeBytes(path, old));
            // While cap is in scope, writes past 4096 bytes fail, as on a full disk.
            FileSizeCap cap(4096);
            written = tally::writeDataFile(path, big);
        } else if (how == u"small-size-cap"_s) {
            // Small enough to sit in the file's write buffer until it is
            // committed: the failure shows only when the buffer is flushed.
            QVERIFY(writeBytes(path, old));
            FileSizeCap cap(1024);
            // Only the first 50 rows, a document small enough to stay in the write buffer.
            written = tally::writeDataFile(path, Items(big.begin(), big.begin() + 50));
        } else {
            QVERIFY(writeBytes(path, old));
            // Removes the owner's write bit from the folder, so no new entry can be made in it.
            QVERIFY(
                QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // Root ignores permission bits, so under root the write runs in a child process as
            // nobody.
            written = ::geteuid() == 0 ? writeAsUnprivilegedUser(dir.path(), path, big)
                                       : tally::writeDataFile(path, big);
            // Restores the write bit so that QTemporaryDir can remove the folder.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        }
        QVERIFY(!written.ok());
        QCOMPARE(written.error().number, tally::err::FileError);
        // The folder case has no old file to compare against.
        if (how != u"folder"_s)
            QCOMPARE(readBytes(path), old);
        // Exactly one entry may remain: the old file, or the folder standing at the path.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .size(),
                 1);
    }

    // The copy just kept is the newest whatever time the earlier ones carry
    // in their names (a clock that was ahead): pruning never removes it.
    void keptCopyOutlivesCopiesFromALaterClock() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        // The content is only something for keepUnreadableFile to copy.
        QVERIFY(writeBytes(path, "<Tallybook>"));
        const QDateTime ahead(QDate(2031, 1, 1), QTime(9, 0, 0));
        QStringList earlier;
        // Fills the limit of kept copies, each stamped later than the copy made next.
        for (int i = 0; i < tally::MaxKeptCopies; ++i) {
            const auto kept = tally::keepUnreadableFile(path, ahead.addSecs(i));
            QVERIFY(kept.ok());
            earlier << kept.value();
        }
        QVERIFY(writeBytes(path, "<Tallybook><broken"));
        // Stamped earlier than every existing copy, yet this is the copy just kept; the first of
        // the earlier copies is pruned instead.
        const auto now =
            tally::keepUnreadableFile(path, QDateTime(QDate(2026, 12, 15), QTime(14, 25, 1)));
        QVERIFY(now.ok());
        QCOMPARE(readBytes(now.value()), QByteArray("<Tallybook><broken"));
        QVERIFY(!QFileInfo::exists(earlier.first())); // the first kept went
        for (const QString& copy : earlier.mid(1))
            QVERIFY(QFileInfo::exists(copy));
        // Names that are not kept copies of the program are left alone.
        QVERIFY(writeBytes(path + u".unreadable-notes.txt"_s, "mine"));
        QVERIFY(tally::keepUnreadableFile(path, ahead).ok());
        QVERIFY(QFileInfo::exists(path + u".unreadable-notes.txt"_s));
        QVERIFY(QFileInfo::exists(now.value()));
    }

    void keepUnreadableFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Numbers.v2.XML"_s);
        const QByteArray broken = "<Tallybook><NumberItem Name='a'";
        QVERIFY(writeBytes(path, broken));
        const QDateTime when(QDate(2026, 12, 15), QTime(14, 25, 1));

        const auto first = tally::keepUnreadableFile(path, when);
        QVERIFY(first.ok());
        // The copy's name is the path plus ".unreadable-" and the time as yyyyMMdd-HHmmss.
        QCOMPARE(first.value(), path + u".unreadable-20261215-142501"_s);
        const auto second = tally::keepUnreadableFile(path, when);
        QVERIFY(second.ok());
        // A second copy within the same second gets "-2" appended.
        QCOMPARE(second.value(), path + u".unreadable-20261215-142501-2"_s);
        for (const QString& copy : {first.value(), second.value()}) {
            QCOMPARE(readBytes(copy), broken);
            QCOMPARE(QFile::permissions(copy), OwnerReadWrite);
        }
        // The original stays in place: keepUnreadableFile copies, it does not move.
        QCOMPARE(readBytes(path), broken);

        // A missing source file cannot be kept.
        QVERIFY(!tally::keepUnreadableFile(dir.filePath(u"missing"_s), when).ok());
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
