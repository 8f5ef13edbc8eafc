#include "services/support/TextUtils.h"
#include "store/DataFile.h"
#include "store/ValueRule.h"

#include <QXmlStreamReader>
#include <cstring>

namespace tally {

namespace {

Error unreadable(const QString& why) {
    return Error{err::FileError, QStringLiteral("The data file cannot be read: ") + why};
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
    if (item.name.isEmpty())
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
    return item;
}

// QXmlStreamReader checks each attribute of a tag against every earlier one,
// so a tag with n attributes costs n squared: 100,000 of them, a 2 MB file,
// keep the reader busy for most of a minute. The program writes three per
// element; a tag with more than this is refused before the parser sees it.
constexpr int MaxAttributesPerTag = 1024;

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

bool hasTagWithTooManyAttributes(const QByteArray& bytes) {
    const UnitScanner s(bytes);
    const qsizetype n = s.count();
    qsizetype i = 0;
    while (i < n) {
        if (s[i++] != U'<')
            continue;
        if (s.startsWith(i, "!--")) {
            i = s.skipPast(i, "-->");
        } else if (s.startsWith(i, "![CDATA[")) {
            i = s.skipPast(i, "]]>");
        } else if (s.startsWith(i, "?")) {
            i = s.skipPast(i, "?>");
        } else if (s.startsWith(i, "!")) {
            // A declaration, the document type with its internal subset
            // included: up to the '>' outside literals and brackets.
            int depth = 0;
            char32_t quote = 0;
            for (; i < n; ++i) {
                const char32_t c = s[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == U'"' || c == U'\'') {
                    quote = c;
                } else if (c == U'<' && s.startsWith(i + 1, "!--")) {
                    i = s.skipPast(i, "-->") - 1;
                } else if (c == U'<' && s.startsWith(i + 1, "?")) {
                    i = s.skipPast(i, "?>") - 1;
                } else if (c == U'[') {
                    ++depth;
                } else if (c == U']') {
                    --depth;
                } else if (c == U'>' && depth <= 0) {
                    break;
                }
            }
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
                } else if (c == U'=') {
                    if (++attributes > MaxAttributesPerTag)
                        return true;
                } else if (c == U'>') {
                    break;
                }
            }
        }
    }
    return false;
}

bool isPlain(const QXmlStreamReader& reader, QStringView localName) {
    return reader.namespaceUri().isEmpty() && reader.name() == localName;
}

} // namespace

Result<QVector<NumberItem>> parseDataDocument(const QByteArray& bytes,
                                              const vba::LocaleProfile& locale) {
    if (bytes.size() > MaxDataFileSize)
        return unreadable(QStringLiteral("the file is too large"));
    if (hasTagWithTooManyAttributes(bytes))
        return unreadable(QStringLiteral("an element has too many attributes"));

    QXmlStreamReader reader(bytes);
    // Entity declarations are refused below; this bounds anything that might
    // still expand inside the declarations themselves.
    reader.setEntityExpansionLimit(1024);

    QVector<NumberItem> items;
    int depth = 0;
    bool rootIsBook = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return unreadable(QStringLiteral("the document declares entities"));
            // Its references could only be resolved by fetching it, and the
            // reader would otherwise keep them as literal text.
            if (!reader.dtdSystemId().isEmpty() || !reader.dtdPublicId().isEmpty())
                return unreadable(QStringLiteral("the document needs an external DTD"));
            break;
        case QXmlStreamReader::EntityReference:
            return unreadable(QStringLiteral("the document refers to an undeclared entity"));
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth > MaxDataElementDepth)
                return unreadable(QStringLiteral("the document is nested too deeply"));
            if (depth == 1)
                rootIsBook = isPlain(reader, u"Tallybook");
            else if (depth == 2 && rootIsBook && isPlain(reader, u"NumberItem")) {
                if (std::optional<NumberItem> item = readItem(reader.attributes(), locale))
                    items.push_back(std::move(*item));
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
    return items;
}

} // namespace tally
