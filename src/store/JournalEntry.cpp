/*
 * Writes journal entries as single JSON lines and reads them back. encodeJournalLine writes keys
 * in a fixed order through appendField and appendValue. decodeJournalLine gives a line to
 * FlatObjectReader, whose read calls back once per member. Lambdas then check each member's type
 * and fill the entry, while flags record whether time, source, action and name were seen. The two
 * name arrays map enum values to words and words back to enum values.
 */
#include "store/JournalEntry.h"

#include "support/JsonText.h"

#include <QDateTime>
#include <array>
#include <cstring>

namespace tally {

namespace {

// Each array is indexed by its enum's underlying value, so the words must stay in the enums'
// declaration order; a new enumerator needs a word at the matching position and a larger array
// size.
constexpr std::array<const char*, 3> SourceNames = {"window", "command-line", "dbus"};
constexpr std::array<const char*, 6> ActionNames = {"add",   "edit",  "delete",
                                                    "raise", "lower", "copy"};

void appendField(QByteArray& out, const char* key, const QString& text) {
    out += ",\"";
    out += key;
    out += "\":";
    appendJsonString(out, text);
}

void appendValue(QByteArray& out, const char* key, std::optional<qint32> value) {
    out += ",\"";
    out += key;
    out += "\":";
    // An absent value is written as JSON null, which the decoder reads back as an empty optional.
    out += value ? QByteArray::number(*value) : QByteArrayLiteral("null");
}

// A strict reader of one flat JSON object whose values are strings, whole
// numbers or null: all a journal line holds. Nothing nested, nothing
// fractional; anything else makes the line damaged. Strings are checked as
// they are read but handed over raw (between their quotes): only the fields
// a caller wants become QStrings.
class FlatObjectReader {
public:
    explicit FlatObjectReader(QByteArrayView text) : m_text(text) {}

    enum class Kind { String, Number, Null };
    struct Value {
        Kind kind = Kind::Null;
        QByteArrayView raw; // a string's bytes, escapes as written
        bool escaped = false;
        qint64 number = 0;
    };

    // Calls field(key, value) for each member, the key raw; false when the
    // text is not one such object.
    template <typename Field>
    bool read(Field&& field) {
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return atEnd();
        // Each pass reads a string key, a colon and a value, then either the closing brace, after
        // which only whitespace may follow, or a comma; a trailing comma therefore fails at
        // readString.
        for (;;) {
            skipSpace();
            Value key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            Value value;
            if (!readValue(value))
                return false;
            // A key written with escapes is compared by its decoded text; the temporary bytes live
            // until the callback returns.
            if (key.escaped)
                field(QByteArrayView(unescape(key).toUtf8()), value);
            else
                field(key.raw, value);
            skipSpace();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
        }
    }

    // The string's text, its escapes decoded (they were checked as read).
    static QString unescape(const Value& value) {
        // Unescaped strings skip the walk: their raw bytes are already the text.
        if (!value.escaped)
            return QString::fromUtf8(value.raw);
        QString out;
        const QByteArrayView raw = value.raw;
        qsizetype runStart = 0;
        qsizetype i = 0;
        while (i < raw.size()) {
            if (raw[i] != '\\') {
                ++i;
                continue;
            }
            // Each plain run between escapes is converted from UTF-8 in one piece; raw[i + 1]
            // exists because readString refused a backslash at the end of a string.
            out += QString::fromUtf8(raw.sliced(runStart, i - runStart));
            const char escape = raw[i + 1];
            i += 2;
            switch (escape) {
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                const char16_t unit = hex4(raw.sliced(i, 4));
                i += 4;
                // A surrogate counts only as half of a pair; alone it is the
                // replacement character, as a lone one in UTF-8 would read.
                const bool pairFollows = QChar::isHighSurrogate(unit) && i + 6 <= raw.size() &&
                                         raw[i] == '\\' && raw[i + 1] == 'u' &&
                                         QChar::isLowSurrogate(hex4(raw.sliced(i + 2, 4)));
                if (pairFollows) {
                    out += QChar(unit);
                    out += QChar(hex4(raw.sliced(i + 2, 4)));
                    i += 6;
                } else {
                    out += QChar::isSurrogate(unit) ? QChar(QChar::ReplacementCharacter)
                                                    : QChar(unit);
                }
                break;
            }
            default: // '"', '\\', '/'
                out += QLatin1Char(escape);
            }
            runStart = i;
        }
        out += QString::fromUtf8(raw.sliced(runStart));
        return out;
    }

private:
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    static char16_t hex4(QByteArrayView digits) {
        int unit = 0;
        // readString has already checked the digits, so hexDigit cannot return -1 here; four
        // digits give at most 0xFFFF, which fits a char16_t.
        for (const char c : digits)
            unit = unit * 16 + hexDigit(c);
        return char16_t(unit);
    }

    bool atEnd() {
        skipSpace();
        return m_pos == m_text.size();
    }
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
    }
    bool take(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool readString(Value& value) {
        if (!take('"'))
            return false;
        value.kind = Kind::String;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                value.raw = m_text.sliced(start, m_pos - start);
                ++m_pos;
                return true;
            }
            // Raw control bytes, a line feed among them, are refused inside a string, as JSON
            // requires.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            ++m_pos;
            if (c != '\\')
                continue;
            value.escaped = true;
            if (m_pos >= m_text.size())
                return false;
            const char escape = m_text[m_pos++];
            if (escape == 'u') {
                if (m_text.size() - m_pos < 4)
                    return false;
                for (int i = 0; i < 4; ++i) {
                    if (hexDigit(m_text[m_pos++]) < 0)
                        return false;
                }
            } else if (!std::strchr("\"\\/bfnrt", escape) || escape == '\0') {
                return false;
            }
        }
        return false;
    }
    bool readValue(Value& value) {
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '"')
            return readString(value);
        // Only the four letters are consumed; whatever follows is judged by the caller's next
        // skipSpace and take.
        if (m_text.sliced(m_pos).startsWith("null")) {
            m_pos += 4;
            value.kind = Kind::Null;
            return true;
        }
        // A whole number of at most ten digits, no sign, no leading zero.
        value.kind = Kind::Number;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // Refusing an eleventh digit keeps the value below 10^10, well inside qint64; the
            // decoder checks the 0..2147483647 range. Example: 4294967296 is read here and
            // rejected there.
            if (m_pos - start == 10)
                return false;
            value.number = value.number * 10 + (m_text[m_pos] - '0');
            ++m_pos;
        }
        const qsizetype digits = m_pos - start;
        // Example: "0" passes, while "07" and a run with no digits fail.
        return digits > 0 && !(digits > 1 && m_text[start] == '0');
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// "2026-12-15T14:49:03.123Z", digits where digits belong.
bool isJournalTime(QByteArrayView time) {
    // Shape is 24 characters long; only the positions of the digits are checked, not whether a
    // month or an hour is in range.
    static constexpr char Shape[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (time.size() != qsizetype(sizeof(Shape) - 1))
        return false;
    for (qsizetype i = 0; i < time.size(); ++i) {
        const char c = time[i];
        if (Shape[i] == 'd' ? c < '0' || c > '9' : c != Shape[i])
            return false;
    }
    return true;
}

template <std::size_t N>
std::optional<int> indexOfName(const std::array<const char*, N>& names, QByteArrayView word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == QByteArrayView(names[i]))
            return int(i);
    }
    return std::nullopt;
}

} // namespace

QString journalSourceName(JournalSource source) {
    return QLatin1String(SourceNames[std::size_t(source)]);
}

QString journalActionName(JournalAction action) {
    return QLatin1String(ActionNames[std::size_t(action)]);
}

QByteArray encodeJournalLine(const JournalEntry& entry) {
    QByteArray out;
    // A capacity guess: the fixed keys and short fields fit in 160 bytes, and doubling the
    // variable text leaves room for escapes; the array grows if more is needed.
    out.reserve(160 + 2 * (entry.name.size() + entry.copyFormat.size() + entry.copyText.size()));
    out += "{\"time\":";
    appendJsonString(out, entry.time);
    appendField(out, "user", entry.user);
    appendField(out, "host", entry.host);
    appendField(out, "source", journalSourceName(entry.source));
    appendField(out, "action", journalActionName(entry.action));
    appendField(out, "name", entry.name);
    appendField(out, "format", entry.copyFormat);
    appendValue(out, "old", entry.oldValue);
    appendValue(out, "new", entry.newValue);
    appendField(out, "copy", entry.copyText);
    // The old name and format are written only for edits, which matches the decoder clearing them
    // for every other action.
    if (entry.action == JournalAction::Edit) {
        appendField(out, "oldName", entry.oldName);
        appendField(out, "oldFormat", entry.oldCopyFormat);
    }
    out += "}\n";
    return out;
}

std::optional<JournalEntry> decodeJournalLine(QByteArrayView line, JournalFields fields) {
    using Reader = FlatObjectReader;
    JournalEntry entry;
    bool sane = true;
    bool haveTime = false, haveSource = false, haveAction = false, haveName = false;
    // In Chain mode user, host, format, copy and oldFormat are type-checked but not decoded.
    const bool whole = fields == JournalFields::All;
    auto text = [&](const Reader::Value& value, QString& into, bool wanted) {
        // Any non-string, null included, marks the line damaged even when the field is not wanted.
        if (value.kind != Reader::Kind::String)
            sane = false;
        else if (wanted)
            into = Reader::unescape(value);
    };
    // A non-string or an unknown word gives nothing, which leaves the matching have-flag false.
    auto word = [&](const Reader::Value& value, const auto& names) -> std::optional<int> {
        if (value.kind != Reader::Kind::String)
            return std::nullopt;
        return indexOfName(names, value.escaped ? Reader::unescape(value).toUtf8() : value.raw);
    };
    auto number = [&](const Reader::Value& value, std::optional<qint32>& into) {
        // A string or an out-of-range number is damage; null leaves the optional empty.
        if (value.kind == Reader::Kind::String ||
            (value.kind == Reader::Kind::Number && value.number > 2147483647))
            sane = false;
        else if (value.kind == Reader::Kind::Number)
            into = qint32(value.number);
    };
    Reader reader(line);
    const bool parsed = reader.read([&](QByteArrayView key, const Reader::Value& value) {
        if (key == "time") {
            // A repeated key overwrites: the flag and the field reflect its last occurrence, so a
            // valid time followed by a bad one rejects the line.
            haveTime = value.kind == Reader::Kind::String &&
                       isJournalTime(value.escaped ? Reader::unescape(value).toUtf8() : value.raw);
            text(value, entry.time, true);
        } else if (key == "user") {
            text(value, entry.user, whole);
        } else if (key == "host") {
            text(value, entry.host, whole);
        } else if (key == "source") {
            const std::optional<int> index = word(value, SourceNames);
            if (index)
                entry.source = JournalSource(*index);
            haveSource = index.has_value();
        } else if (key == "action") {
            const std::optional<int> index = word(value, ActionNames);
            if (index)
                entry.action = JournalAction(*index);
            haveAction = index.has_value();
        } else if (key == "name") {
            text(value, entry.name, true);
            // haveName is set whatever the value's type; a name that is not a string is still
            // rejected through sane.
            haveName = true;
        } else if (key == "format") {
            text(value, entry.copyFormat, whole);
        } else if (key == "old") {
            number(value, entry.oldValue);
        } else if (key == "new") {
            number(value, entry.newValue);
        } else if (key == "copy") {
            text(value, entry.copyText, whole);
        } else if (key == "oldName") {
            text(value, entry.oldName, true);
        } else if (key == "oldFormat") {
            text(value, entry.oldCopyFormat, whole);
        }
    });
    // The four keys are required; old, new and the rest may be absent and keep their defaults.
    if (!parsed || !sane || !haveTime || !haveSource || !haveAction || !haveName)
        return std::nullopt;
    // Only an edit has an old name and format (the writer writes them for
    // nothing else): a line edited by hand cannot give another entry one.
    if (entry.action != JournalAction::Edit) {
        entry.oldName.clear();
        entry.oldCopyFormat.clear();
    }
    return entry;
}

QByteArray journalNeedle(const QString& name) {
    QByteArray needle;
    // The same escaping as encodeJournalLine, so a raw substring search can screen lines before
    // any decoding.
    appendJsonString(needle, name);
    return needle;
}

QString journalTimeNow() {
    // For a UTC time this gives the form isJournalTime accepts, with milliseconds and a trailing
    // Z.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace tally
