#pragma once

// Data files built to hurt a reader: entity bombs, deep nesting, huge
// attributes, a file far larger than any real one. Shared by the reader's
// tests (what it makes of each) and the reliability benchmark (how long each
// read takes and how much memory it needs).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <utility>

namespace tally::testing {

// Each UTF-16 code unit little-endian, after a byte-order mark.
inline QByteArray utf16le(const QString& text) {
    QByteArray out("\xFF\xFE");
    for (const QChar c : text)
        out += char(c.unicode() & 0xFF), out += char(c.unicode() >> 8);
    return out;
}

// Ten levels of entities, each ten of the one below: 10^10 copies of l0.
inline QByteArray billionLaughs() {
    QByteArray laughs = "<!DOCTYPE Tallybook [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    laughs +=
        "]><Tallybook><NumberItem Name=\"&l9;\" Value=\"1\" CopyFormat=\"&l9;\"/></Tallybook>";
    return laughs;
}

// One 100,000-character entity referred to 20,000 times.
inline QByteArray quadraticBlowup() {
    const QByteArray wide(100000, 'w');
    QByteArray doc = "<!DOCTYPE Tallybook [<!ENTITY w \"" + wide + "\">]><Tallybook>";
    doc += "<NumberItem Name=\"" + QByteArray("&w;").repeated(20000) + "\" Value=\"1\"/>";
    doc += "</Tallybook>";
    return doc;
}

inline QByteArray deepNesting(int levels) {
    return "<Tallybook>" + QByteArray("<a>").repeated(levels) +
           "<NumberItem Name=\"deep\" Value=\"1\"/>" + QByteArray("</a>").repeated(levels) +
           "</Tallybook>";
}

// One item whose name and copy format are each `text`, value 5.
inline QByteArray wideAttributes(const QString& text) {
    return "<Tallybook><NumberItem Name=\"" + text.toLatin1() + "\" Value=\"5\" CopyFormat=\"" +
           text.toLatin1() + "\"/></Tallybook>";
}

// Item "many", value 3, with `count` more attributes of no meaning.
inline QByteArray manyAttributes(int count, const char* valuePrefix = "") {
    QByteArray doc = "<Tallybook><NumberItem Name=\"many\" Value=\"3\"";
    for (int i = 0; i < count; ++i)
        doc += " x" + QByteArray::number(i) + "=\"" + valuePrefix + QByteArray::number(i) + "\"";
    doc += "/></Tallybook>";
    return doc;
}

// The heavy shapes by name, as the tests' rows call them.
inline QVector<std::pair<QString, QByteArray>> heavyDocuments() {
    const QString sevenMiB(7 * 1024 * 1024, QLatin1Char('n'));
    return {
        {QStringLiteral("nested entity expansion (billion laughs)"), billionLaughs()},
        {QStringLiteral("one wide entity repeated (quadratic blow-up)"), quadraticBlowup()},
        {QStringLiteral("100,000 levels of nesting"), deepNesting(100000)},
        {QStringLiteral("7 MiB attributes"), wideAttributes(sevenMiB)},
        {QStringLiteral("100,000 attributes on one element"), manyAttributes(100000)},
        {QStringLiteral("100,000 attributes on one element, UTF-16"),
         utf16le(QString::fromLatin1(manyAttributes(100000)))},
    };
}

// Streams about `mebibytes` MiB of well-formed items to `path`.
inline bool writeHugeDataFile(const QString& path, qint64 mebibytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (int i = 0; chunk.size() < (1 << 20); ++i)
        chunk += "<NumberItem Name=\"item " + QByteArray::number(i) +
                 "\" Value=\"1\" CopyFormat=\"0000\"/>\n";
    if (f.write("<Tallybook>\n") <= 0)
        return false;
    for (qint64 written = 0; written < mebibytes << 20; written += chunk.size())
        if (f.write(chunk) != chunk.size())
            return false;
    return f.write("</Tallybook>\n") > 0;
}

} // namespace tally::testing
