#pragma once

#include "services/error/Error.h"
#include "services/vba/LocaleProfile.h"
#include "store/ItemCollection.h"
#include "store/Items.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace tally {

inline constexpr char DataFileName[] = "Numbers.v2.XML";

// Bounds that keep a hostile or broken file from costing unbounded time or
// memory. A file over the size is refused before it is read; a document
// nested deeper than the depth is refused as it is parsed. Entity
// declarations and external DTDs are refused outright (the document has no
// use for them), so nothing is ever fetched or expanded.
inline constexpr qint64 MaxDataFileSize = qint64(64) * 1024 * 1024;
inline constexpr int MaxDataElementDepth = 256;

// The document: root Tallybook, one NumberItem per row in collection order
// with the attributes Name, Value and CopyFormat, UTF-8. A character that XML
// cannot carry (a control character other than tab, line feed and carriage
// return, a lone surrogate, U+FFFE, U+FFFF) is written as U+FFFD, so the
// file always loads again.
QByteArray serializeDataDocument(const QVector<NumberItem>& items);

// The text with every character XML 1.0 cannot carry replaced by U+FFFD. The
// reader applies it too, so that what loads saves the same: a UTF-16 file can
// hold a lone surrogate that the writer could not write back.
QString withXmlCharactersOnly(const QString& text);

// The items of a document, by the reader's rules: only /Tallybook/NumberItem
// counts; the three attributes are trimmed; a row without a name or with a
// value the value rule refuses is skipped. Fails when the document does not
// load (not well-formed, external or runaway entities, too large).
Result<QVector<NumberItem>> parseDataDocument(const QByteArray& bytes,
                                              const vba::LocaleProfile& locale);

// Fails when the file cannot be opened, is not a regular file, is larger
// than MaxDataFileSize or does not load.
Result<QVector<NumberItem>> readDataFile(const QString& path, const vba::LocaleProfile& locale);

// Writes the document atomically: either the new file is in place or the
// previous one is untouched. The file is readable by its owner alone.
Status writeDataFile(const QString& path, const QVector<NumberItem>& items);

// Copies the file at path beside it as "<name>.unreadable-yyyyMMdd-HHmmss"
// (with "-2", "-3", ... when that name is taken), readable by its owner
// alone. Returns the copy's path.
Result<QString> keepUnreadableFile(const QString& path, const QDateTime& when);

} // namespace tally
