#include "store/JournalEntry.h"

#include <QDateTime>
#include <array>

namespace tally {

namespace {

constexpr std::array<const char*, 3> SourceNames = {"window", "command-line", "dbus"};
constexpr std::array<const char*, 6> ActionNames = {"add",   "edit",  "delete",
                                                    "raise", "lower", "copy"};

void appendEscaped(QByteArray& out, const QString& text) {
    static constexpr char Hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendField(QByteArray& out, const char* key, const QString& text) {
    out += ",\"";
    out += key;
    out += "\":";
    appendEscaped(out, text);
}

void appendValue(QByteArray& out, const char* key, std::optional<qint32> value) {
    out += ",\"";
    out += key;
    out += "\":";
    out += value ? QByteArray::number(*value) : QByteArrayLiteral("null");
}

// A strict reader of one flat JSON object whose values are strings, whole
// numbers or null: all a journal line holds. Nothing nested, nothing
// fractional; anything else makes the line damaged.
class FlatObjectReader {
public:
    explicit FlatObjectReader(QByteArrayView text) : m_text(text) {}

    enum class Kind { String, Number, Null };
    struct Value {
        Kind kind = Kind::Null;
        QString text;
        qint64 number = 0;
    };

    // Calls field(key, value) for each member; false when the text is not
    // one such object.
    template <typename Field>
    bool read(Field&& field) {
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return atEnd();
        for (;;) {
            skipSpace();
            QString key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            Value value;
            if (!readValue(value))
                return false;
            field(key, value);
            skipSpace();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
        }
    }

private:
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
    bool readHex4(char16_t& unit) {
        if (m_text.size() - m_pos < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            unit = char16_t(unit << 4);
            if (c >= '0' && c <= '9')
                unit = char16_t(unit | (c - '0'));
            else if (c >= 'a' && c <= 'f')
                unit = char16_t(unit | (c - 'a' + 10));
            else if (c >= 'A' && c <= 'F')
                unit = char16_t(unit | (c - 'A' + 10));
            else
                return false;
        }
        return true;
    }
    bool readString(QString& out) {
        if (!take('"'))
            return false;
        // Runs of plain bytes are decoded in one go.
        qsizetype runStart = m_pos;
        auto flush = [&] {
            if (m_pos > runStart)
                out += QString::fromUtf8(m_text.sliced(runStart, m_pos - runStart));
        };
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                flush();
                ++m_pos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            flush();
            ++m_pos;
            if (m_pos >= m_text.size())
                return false;
            const char escape = m_text[m_pos++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += QLatin1Char(escape);
                break;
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
                char16_t unit = 0;
                if (!readHex4(unit))
                    return false;
                out += QChar(unit);
                break;
            }
            default:
                return false;
            }
            runStart = m_pos;
        }
        return false;
    }
    bool readValue(Value& value) {
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '"') {
            value.kind = Kind::String;
            return readString(value.text);
        }
        if (m_text.sliced(m_pos).startsWith("null")) {
            m_pos += 4;
            value.kind = Kind::Null;
            return true;
        }
        // A whole number of at most ten digits, no sign, no leading zero.
        value.kind = Kind::Number;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            if (m_pos - start == 10)
                return false;
            value.number = value.number * 10 + (m_text[m_pos] - '0');
            ++m_pos;
        }
        const qsizetype digits = m_pos - start;
        return digits > 0 && !(digits > 1 && m_text[start] == '0');
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// "2026-12-15T14:49:03.123Z", digits where digits belong.
bool isJournalTime(const QString& time) {
    static constexpr char Shape[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (time.size() != qsizetype(sizeof(Shape) - 1))
        return false;
    for (qsizetype i = 0; i < time.size(); ++i) {
        const QChar c = time.at(i);
        if (Shape[i] == 'd' ? !c.isDigit() || c.unicode() > '9' : c != QLatin1Char(Shape[i]))
            return false;
    }
    return true;
}

template <std::size_t N>
std::optional<int> indexOfName(const std::array<const char*, N>& names, const QString& word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == QLatin1String(names[i]))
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
    out.reserve(160 + 2 * (entry.name.size() + entry.copyFormat.size() + entry.copyText.size()));
    out += "{\"time\":";
    appendEscaped(out, entry.time);
    appendField(out, "user", entry.user);
    appendField(out, "host", entry.host);
    appendField(out, "source", journalSourceName(entry.source));
    appendField(out, "action", journalActionName(entry.action));
    appendField(out, "name", entry.name);
    appendField(out, "format", entry.copyFormat);
    appendValue(out, "old", entry.oldValue);
    appendValue(out, "new", entry.newValue);
    appendField(out, "copy", entry.copyText);
    if (entry.action == JournalAction::Edit) {
        appendField(out, "oldName", entry.oldName);
        appendField(out, "oldFormat", entry.oldCopyFormat);
    }
    out += "}\n";
    return out;
}

std::optional<JournalEntry> decodeJournalLine(QByteArrayView line) {
    JournalEntry entry;
    bool sane = true;
    bool haveTime = false, haveSource = false, haveAction = false, haveName = false;
    auto text = [&](const FlatObjectReader::Value& value, QString& into) {
        if (value.kind != FlatObjectReader::Kind::String)
            sane = false;
        else
            into = value.text;
    };
    auto number = [&](const FlatObjectReader::Value& value, std::optional<qint32>& into) {
        if (value.kind == FlatObjectReader::Kind::String ||
            (value.kind == FlatObjectReader::Kind::Number && value.number > 2147483647))
            sane = false;
        else if (value.kind == FlatObjectReader::Kind::Number)
            into = qint32(value.number);
    };
    FlatObjectReader reader(line);
    const bool parsed = reader.read([&](const QString& key, const FlatObjectReader::Value& value) {
        if (key == QLatin1String("time")) {
            text(value, entry.time);
            haveTime = true;
        } else if (key == QLatin1String("user")) {
            text(value, entry.user);
        } else if (key == QLatin1String("host")) {
            text(value, entry.host);
        } else if (key == QLatin1String("source")) {
            QString word;
            text(value, word);
            const std::optional<int> index = indexOfName(SourceNames, word);
            if (index)
                entry.source = JournalSource(*index);
            haveSource = index.has_value();
        } else if (key == QLatin1String("action")) {
            QString word;
            text(value, word);
            const std::optional<int> index = indexOfName(ActionNames, word);
            if (index)
                entry.action = JournalAction(*index);
            haveAction = index.has_value();
        } else if (key == QLatin1String("name")) {
            text(value, entry.name);
            haveName = true;
        } else if (key == QLatin1String("format")) {
            text(value, entry.copyFormat);
        } else if (key == QLatin1String("old")) {
            number(value, entry.oldValue);
        } else if (key == QLatin1String("new")) {
            number(value, entry.newValue);
        } else if (key == QLatin1String("copy")) {
            text(value, entry.copyText);
        } else if (key == QLatin1String("oldName")) {
            text(value, entry.oldName);
        } else if (key == QLatin1String("oldFormat")) {
            text(value, entry.oldCopyFormat);
        }
    });
    if (!parsed || !sane || !haveTime || !haveSource || !haveAction || !haveName ||
        !isJournalTime(entry.time))
        return std::nullopt;
    return entry;
}

QByteArray journalNeedle(const QString& name) {
    QByteArray needle;
    appendEscaped(needle, name);
    return needle;
}

QString journalTimeNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace tally
