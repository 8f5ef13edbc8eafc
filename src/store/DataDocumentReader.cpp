#include "support/TextUtils.h"
#include "store/DataFile.h"
#include "store/ValueRule.h"

#include <QXmlStreamReader>
#include <chrono>
#include <cstring>

namespace tally {

namespace {

Error unreadable(const QString& why) {
    return Error{err::FileError, QStringLiteral("The data file cannot be read: ") + why};
}

QString tooSlow() {
    return QStringLiteral("reading it takes too long");
}

// A value written by this program is plain digits; those need no locale to
// read, and nine of them always fit. Everything else goes through the value
// rule.
std::optional<qint32> plainDigits(QStringView text) {
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qint32 v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        v = v * 10 + (u - u'0');
    }
    return v;
}

std::optional<NumberItem> readItem(const QXmlStreamAttributes& attributes,
                                   const vba::LocaleProfile& locale) {
    QStringView name, value, format;
    for (const QXmlStreamAttribute& a : attributes) {
        if (!a.namespaceUri().isEmpty())
            continue;
        const QStringView n = a.name();
        if (n == u"Name")
            name = a.value();
        else if (n == u"Value")
            value = a.value();
        else if (n == u"CopyFormat")
            format = a.value();
    }
    NumberItem item;
    item.name = trimmedBlanks(withXmlCharactersOnly(name.toString()));
    if (item.name.isEmpty() || item.name.size() > MaxItemTextLength)
        return std::nullopt;
    const QString valueText = trimmedBlanks(value.toString());
    if (const std::optional<qint32> fast = plainDigits(valueText)) {
        item.value = *fast;
    } else {
        const Result<qint32> parsed = parseItemValue(valueText, locale);
        if (!parsed)
            return std::nullopt;
        item.value = parsed.value();
    }
    item.copyFormat = trimmedBlanks(withXmlCharactersOnly(format.toString()));
    if (item.copyFormat.size() > MaxItemTextLength)
        return std::nullopt;
    return item;
}

// QXmlStreamReader checks each attribute of a tag against every earlier one,
// so a tag with n attributes costs n squared. The program writes three per
// element; a tag with more than this is refused before the parser sees it,
// so even a file full of tags at the cap stays cheap to read.
constexpr int MaxAttributesPerTag = 64;

// Reads the document as code units of its encoding (UTF-8 and the other
// ASCII-based ones as bytes, UTF-16 and UTF-32 as 2 or 4 bytes), so the
// markup characters are found without decoding the text.
class UnitScanner {
public:
    explicit UnitScanner(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(bytes.size()) {
        const auto at = [&](qsizetype i) { return i < m_size ? m_data[i] : 0x100; };
        if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0)
            m_width = 4, m_bigEndian = false;
        else if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF)
            m_width = 4, m_bigEndian = true;
        else if (at(0) == 0xFF && at(1) == 0xFE)
            m_width = 2, m_bigEndian = false;
        else if (at(0) == 0xFE && at(1) == 0xFF)
            m_width = 2, m_bigEndian = true;
        else if (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0)
            m_width = 4, m_bigEndian = false;
        else if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<')
            m_width = 4, m_bigEndian = true;
        else if (at(0) == '<' && at(1) == 0)
            m_width = 2, m_bigEndian = false;
        else if (at(0) == 0 && at(1) == '<')
            m_width = 2, m_bigEndian = true;
        m_count = m_size / m_width;
    }
    qsizetype count() const { return m_count; }
    int width() const { return m_width; }
    bool bigEndian() const { return m_bigEndian; }
    char32_t operator[](qsizetype i) const {
        const uchar* u = m_data + i * m_width;
        char32_t v = 0;
        for (int k = 0; k < m_width; ++k)
            v |= char32_t(u[m_bigEndian ? m_width - 1 - k : k]) << (8 * k);
        return v;
    }
    bool startsWith(qsizetype i, const char* ascii) const {
        for (; *ascii; ++ascii, ++i) {
            if (i >= m_count || (*this)[i] != char32_t(uchar(*ascii)))
                return false;
        }
        return true;
    }
    // The index just past the next occurrence of the marker, or the end.
    qsizetype skipPast(qsizetype i, const char* marker) const {
        for (; i < m_count; ++i) {
            if (startsWith(i, marker))
                return i + qsizetype(std::strlen(marker));
        }
        return m_count;
    }

private:
    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_count = 0;
    int m_width = 1;
    bool m_bigEndian = false;
};

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

using Clock = std::chrono::steady_clock;

// The encodings a declaration may name for what the first bytes show: for
// UTF-16 and UTF-32 only the byte order they are in, so the parser reads the
// very characters the scan saw.
QStringList encodingsMatching(const UnitScanner& s) {
    if (s.width() == 1)
        return {QStringLiteral("utf-8"), QStringLiteral("utf8")};
    const QString family = s.width() == 2 ? QStringLiteral("utf-16") : QStringLiteral("utf-32");
    return {family, family + (s.bigEndian() ? QStringLiteral("be") : QStringLiteral("le"))};
}

// A namespace declaration ("xmlns" or "xmlns:prefix") starting at i.
bool isNamespaceDeclaration(const UnitScanner& s, qsizetype i) {
    if (!s.startsWith(i, "xmlns"))
        return false;
    const char32_t next = i + 5 < s.count() ? s[i + 5] : 0;
    return next == U':' || next == U'=' || isSpace(next);
}

// White space around the declaration's encoding: any ASCII blank, the
// vertical tab and form feed included, as this reader has always taken it.
bool isDeclarationBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// The first " encoding = 'value'" (either quote, the same one closing it) in
// the declaration, in lower case, or empty. A plain scan: a regular
// expression would bring its whole engine into every start.
QString encodingInDeclaration(const QString& declaration) {
    const QStringView text(declaration);
    const qsizetype n = text.size();
    const auto skipBlanks = [&](qsizetype i) {
        while (i < n && isDeclarationBlank(text[i]))
            ++i;
        return i;
    };
    for (qsizetype at = 0; at + 1 < n; ++at) {
        if (!isDeclarationBlank(text[at]) || !text.sliced(at + 1).startsWith(u"encoding"))
            continue;
        qsizetype i = skipBlanks(at + 1 + 8);
        if (i >= n || text[i] != u'=')
            continue;
        i = skipBlanks(i + 1);
        if (i >= n || !isQuote(text[i]))
            continue;
        const QChar quote = text[i];
        const qsizetype valueStart = ++i;
        while (i < n && !isQuote(text[i]))
            ++i;
        if (i < n && text[i] == quote)
            return text.sliced(valueStart, i - valueStart).toString().toLower();
    }
    return {};
}

// The encoding the XML declaration names, in lower case, or empty when there
// is no declaration or it names none.
QString declaredEncoding(const UnitScanner& s, qsizetype start) {
    if (!s.startsWith(start, "<?xml") || start + 5 >= s.count() || !isSpace(s[start + 5]))
        return {};
    const qsizetype end = s.skipPast(start, "?>");
    QString declaration;
    for (qsizetype i = start; i < end; ++i) {
        const char32_t c = s[i];
        declaration += c < 0x80 ? QChar(char16_t(c)) : QChar(u'?');
    }
    return encodingInDeclaration(declaration);
}

// Why the document is refused before it is parsed, or nothing. The scan sees
// every piece of markup because the document must be in an encoding whose
// markup characters it can find without decoding: UTF-8, UTF-16 or UTF-32,
// as the first bytes show and the declaration (when it names one) confirms.
std::optional<QString> refusalBeforeParsing(const QByteArray& bytes, Clock::time_point deadline) {
    const UnitScanner s(bytes);
    const qsizetype n = s.count();
    qsizetype i = 0;
    if (s.width() == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    else if (n > 0 && s[0] == 0xFEFF)
        i = 1;
    const QString encoding = declaredEncoding(s, i);
    if (!encoding.isEmpty() && !encodingsMatching(s).contains(encoding)) {
        return QStringLiteral("the document's encoding \"%1\" is not the UTF-8, UTF-16 or "
                              "UTF-32 in the byte order its first bytes show")
            .arg(encoding);
    }
    // The clock is read once per this many code units of markup.
    constexpr qsizetype ClockStride = 1 << 16;
    qsizetype nextClock = ClockStride;
    while (i < n) {
        if (i >= nextClock) {
            if (Clock::now() > deadline)
                return tooSlow();
            nextClock = i + ClockStride;
        }
        if (s[i++] != U'<')
            continue;
        if (s.startsWith(i, "!--")) {
            i = s.skipPast(i, "-->");
        } else if (s.startsWith(i, "![CDATA[")) {
            i = s.skipPast(i, "]]>");
        } else if (s.startsWith(i, "?")) {
            i = s.skipPast(i, "?>");
        } else if (s.startsWith(i, "!")) {
            // A document type declaration. The program never writes one, and
            // what one may declare (entities, attribute defaults applied to
            // every tag) only costs time.
            return QStringLiteral("the document has a document type declaration");
        } else if (!s.startsWith(i, "/")) {
            // A start tag: every '=' outside a quoted value gives one attribute.
            int attributes = 0;
            char32_t quote = 0;
            for (; i < n; ++i) {
                const char32_t c = s[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == U'"' || c == U'\'') {
                    quote = c;
                } else if (isSpace(c) && isNamespaceDeclaration(s, i + 1)) {
                    // The program writes none; the parser's work for each
                    // grows with the depth it is declared at.
                    return QStringLiteral("the document declares a namespace");
                } else if (c == U'=') {
                    if (++attributes > MaxAttributesPerTag)
                        return QStringLiteral("an element has too many attributes");
                } else if (c == U'>') {
                    break;
                }
            }
        }
    }
    return std::nullopt;
}

bool isPlain(const QXmlStreamReader& reader, QStringView localName) {
    return reader.namespaceUri().isEmpty() && reader.name() == localName;
}

} // namespace

Result<DataDocument> loadDataDocument(const QByteArray& bytes, const vba::LocaleProfile& locale,
                                      std::chrono::milliseconds budget) {
    const Clock::time_point deadline = Clock::now() + budget;
    if (bytes.size() > MaxDataFileSize)
        return unreadable(QStringLiteral("the file is too large"));
    if (const std::optional<QString> refusal = refusalBeforeParsing(bytes, deadline))
        return unreadable(*refusal);

    QXmlStreamReader reader(bytes);
    // No document type gets past the scan above; this bounds anything that
    // might still expand all the same.
    reader.setEntityExpansionLimit(1024);

    DataDocument document;
    int depth = 0;
    bool rootIsBook = false;
    // The clock is read once per this many tokens.
    constexpr int ClockStride = 4096;
    int untilClock = ClockStride;
    while (!reader.atEnd()) {
        if (--untilClock == 0) {
            if (Clock::now() > deadline)
                return unreadable(tooSlow());
            untilClock = ClockStride;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return unreadable(QStringLiteral("the document has a document type declaration"));
        case QXmlStreamReader::EntityReference:
            return unreadable(QStringLiteral("the document refers to an undeclared entity"));
        case QXmlStreamReader::StartElement:
            // The scan refuses these already; this holds should a form of
            // declaration slip past it.
            if (!reader.namespaceDeclarations().isEmpty())
                return unreadable(QStringLiteral("the document declares a namespace"));
            ++depth;
            if (depth > MaxDataElementDepth)
                return unreadable(QStringLiteral("the document is nested too deeply"));
            if (depth == 1) {
                rootIsBook = isPlain(reader, u"Tallybook");
                // A document of some other kind: a save would drop it all.
                if (!rootIsBook)
                    ++document.skippedRows;
            } else if (depth == 2 && rootIsBook) {
                std::optional<NumberItem> item;
                if (isPlain(reader, u"NumberItem"))
                    item = readItem(reader.attributes(), locale);
                if (item)
                    document.items.push_back(std::move(*item));
                else
                    ++document.skippedRows;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        return unreadable(QStringLiteral("%1 (line %2, column %3)")
                              .arg(reader.errorString())
                              .arg(reader.lineNumber())
                              .arg(reader.columnNumber()));
    }
    return document;
}

Result<QVector<NumberItem>> parseDataDocument(const QByteArray& bytes,
                                              const vba::LocaleProfile& locale) {
    Result<DataDocument> loaded = loadDataDocument(bytes, locale);
    if (!loaded)
        return loaded.error();
    return std::move(loaded.value().items);
}

} // namespace tally
