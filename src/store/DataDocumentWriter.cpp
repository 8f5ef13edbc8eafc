#include "store/DataFile.h"

#include <QXmlStreamWriter>

namespace tally {

namespace {

constexpr char16_t Replacement = 0xFFFD;

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Index of the first character XML 1.0 cannot hold, or -1.
qsizetype firstUnwritable(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u < 0xD800)
            continue;
        if (u < 0x20) {
            if (u != u'\t' && u != u'\n' && u != u'\r')
                return i;
        } else if (isHighSurrogate(u)) {
            if (i + 1 < n && isLowSurrogate(text[i + 1].unicode()))
                ++i;
            else
                return i;
        } else if (isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString withXmlCharactersOnly(const QString& text) {
    qsizetype i = firstUnwritable(text);
    if (i < 0)
        return text;
    QString out = text;
    while (i >= 0) {
        out[i] = QChar(Replacement);
        const qsizetype next = firstUnwritable(QStringView(out).mid(i + 1));
        i = next < 0 ? -1 : i + 1 + next;
    }
    return out;
}

QByteArray serializeDataDocument(const QVector<NumberItem>& items) {
    QByteArray bytes;
    // About 64 bytes of markup per row besides its texts.
    bytes.reserve(64 + items.size() * 80);
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Tallybook"));
    const QString itemTag = QStringLiteral("NumberItem");
    const QString nameAttr = QStringLiteral("Name");
    const QString valueAttr = QStringLiteral("Value");
    const QString formatAttr = QStringLiteral("CopyFormat");
    for (const NumberItem& item : items) {
        writer.writeEmptyElement(itemTag);
        writer.writeAttribute(nameAttr, withXmlCharactersOnly(item.name));
        writer.writeAttribute(valueAttr, decimalText(item.value));
        writer.writeAttribute(formatAttr, withXmlCharactersOnly(item.copyFormat));
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

} // namespace tally
