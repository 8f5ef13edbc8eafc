/*
 * Escapes and unescapes Desktop Entry values, quotes single Exec arguments, and reads the keys of
 * the [Desktop Entry] group. readMainGroup passes every value it keeps through unescapeValue, so
 * the values it returns are plain text. escapeValue and unescapeValue undo each other for the five
 * escapes they share.
 */
#include "desktop/DesktopEntry.h"

#include <QList>

namespace tally::desktop::entry {

// Only a blank at index 0 becomes \s; later blanks stay as they are, so a leading blank followed
// by "a b" is written as \sa b.
QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // Any character other than a backslash is copied as it is, and so is a backslash that ends
        // the text, since it has nothing to escape.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        // The pre-increment consumes the escaped character, so the loop moves on past both
        // characters.
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case u's':
            out += QLatin1Char(' ');
            break;
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u'\\':
            out += QLatin1Char('\\');
            break;
        // An unknown escape keeps both characters, so \; is returned unchanged.
        default:
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

QString quoteExecArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    // The surrounding double quotes keep blanks inside one argument. Quote, backtick, dollar and
    // backslash get a backslash before them, and % is doubled so it is no field code: a$%b becomes
    // "a\$%%b".
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
        case u'\\':
            out += QLatin1Char('\\');
            out += c;
            break;
        case u'%':
            out += QLatin1String("%%");
            break;
        default:
            out += c;
            break;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QMap<QString, QString> readMainGroup(const QByteArray& fileContents) {
    QMap<QString, QString> keys;
    bool inMain = false;
    // The text is split on line feeds, and a trailing carriage return is chopped from each line,
    // so files with CRLF line ends read the same.
    const QList<QByteArray> lines = fileContents.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            // Any other group header ends the main group, and a later [Desktop Entry] header
            // starts it again.
            inMain = trimmed == "[Desktop Entry]";
            continue;
        }
        if (!inMain)
            continue;
        // The '=' is searched in the untrimmed line; eq <= 0 skips a line with no '=' and one that
        // starts with '='.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        // Blanks around '=' are not part of the value; a value that starts
        // with a blank writes it as \s.
        QString value = QString::fromUtf8(line.mid(eq + 1));
        // Only leading blanks and tabs are dropped; trailing ones stay in the value: "Name = Foo "
        // gives key "Name" and value "Foo ".
        qsizetype start = 0;
        while (start < value.size() &&
               (value.at(start) == QLatin1Char(' ') || value.at(start) == QLatin1Char('\t')))
            ++start;
        value.remove(0, start);
        // insert replaces an earlier value, so the last duplicate is the one kept.
        keys.insert(key, unescapeValue(value));
    }
    return keys;
}

// The match is exact and case-sensitive, so "True", "1" and "yes" all count as false.
bool isTrue(const QString& value) {
    return value == QLatin1String("true");
}

} // namespace tally::desktop::entry
