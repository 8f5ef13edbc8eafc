/*
 * Reads a compiled-in Qt resource, given by type and name, as UTF-8 text.
 */
#include "desktop/ResourceText.h"

#include <QFile>

namespace tally::desktop {

QString resourceText(const QString& name, const QString& type) {
    // Name x.txt with type text opens :/text/x.txt; when the resource cannot be opened, the text
    // is empty.
    QFile file(QStringLiteral(":/%1/%2").arg(type, name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Those three leading bytes are stripped before decoding, so the returned text does not begin
    // with them.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

} // namespace tally::desktop
