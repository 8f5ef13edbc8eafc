#pragma once

#include "support/Error.h"
#include "vba/LocaleProfile.h"
#include "store/FileVersion.h"
#include "store/ItemCollection.h"
#include "store/Items.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <chrono>

namespace tally {

inline constexpr char DataFileName[] = "Numbers.v2.XML";

// Bounds that keep a hostile or broken file from costing unbounded time or
// memory: any file up to the size loads or is refused within about two
// seconds and 256 MiB. The rules, checked in this order:
// - Only a regular file of at most MaxDataFileSize bytes is read (a pipe, a
//   device or a larger file is refused without reading it).
// - Only UTF-8, UTF-16 and UTF-32 are read, as the first bytes (a byte order
//   mark or the zero bytes around the first '<') show; an XML declaration
//   naming any other encoding (UTF-7, a legacy code page) is refused. So a
//   scan of the code units sees every piece of markup before the parser does.
// - The declaration may name an encoding only in the byte order the first
//   bytes show (no "UTF-16LE" on big-endian bytes): the scan and the parser
//   must read the same characters.
// - Namespace declarations are refused: the program writes none, and the
//   parser's cost for each grows with the nesting depth.
// - Any document type declaration is refused: the program never writes one,
//   and what it may declare costs time on every tag (attribute defaults) or
//   expands (entities) or must be fetched (external subsets).
// - A tag with more than 64 attributes is refused (the program writes 3;
//   the parser's cost per tag grows with the square of their number).
// - A document nested deeper than MaxDataElementDepth is refused as it is
//   parsed.
// - A load that runs past its time budget (MaxDataLoadTime) is refused.
// - A file over 16 MiB is refused before it is read: that is some 200,000
//   counters with long names, far beyond a list a person keeps, and within it
//   any document loads or is refused in well under 2 s and 256 MiB.
inline constexpr qint64 MaxDataFileSize = qint64(16) * 1024 * 1024;
inline constexpr int MaxDataElementDepth = 256;
// A load that runs longer than this fails as too slow. Every file within the
// bounds above takes well under two seconds; this only stops a case those
// rules missed from freezing the program for minutes, with room to spare
// for a slow or busy machine.
inline constexpr std::chrono::milliseconds MaxDataLoadTime{15000};

// The longest name or copy format, in UTF-16 code units, wherever one enters:
// the editor's boxes, the command line, the D-Bus service and the reader
// (which skips a row with a longer one, as it skips any row it cannot take,
// so the file is kept aside before a save drops it). Far beyond any real
// name or format, and short enough that neither ever costs noticeable time
// to show, format or save. History entries are bounded alike.
inline constexpr int MaxItemTextLength = 4096;

// The kept copies of one kind beside the data file are the newest this many;
// older ones are deleted as a new one is kept.
inline constexpr int MaxKeptCopies = 5;

// What a load found: the rows, and how many rows (or other elements the
// rows could have been, or a whole document of another kind) it skipped.
// Saving over a file that had skipped rows would drop them.
struct DataDocument {
    QVector<NumberItem> items;
    int skippedRows = 0;
};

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
// value the value rule refuses, or with a name or copy format longer than
// MaxItemTextLength, is skipped and counted. Fails when the document does not
// load (the rules above, or not well-formed) or takes longer than budget.
Result<DataDocument> loadDataDocument(const QByteArray& bytes, const vba::LocaleProfile& locale,
                                      std::chrono::milliseconds budget = MaxDataLoadTime);
// The same, the items alone.
Result<QVector<NumberItem>> parseDataDocument(const QByteArray& bytes,
                                              const vba::LocaleProfile& locale);

// Fails when the file cannot be opened, is not a regular file, is larger
// than MaxDataFileSize or does not load. Never blocks on a pipe and never
// reads past the bound. When version is given it receives the version of the
// file that was read (untouched when the file did not open). budget as for
// loadDataDocument.
Result<DataDocument> readDataDocument(const QString& path, const vba::LocaleProfile& locale,
                                      FileVersion* version = nullptr,
                                      std::chrono::milliseconds budget = MaxDataLoadTime);
// The same, the items alone.
Result<QVector<NumberItem>> readDataFile(const QString& path, const vba::LocaleProfile& locale);

// Writes the document atomically and durably (writeFileAtomically): either
// the new file is in place or the previous one is untouched. The file is
// readable by its owner alone. A document over MaxDataFileSize is refused
// before anything is written: the program would not read it back.
Status writeDataFile(const QString& path, const QVector<NumberItem>& items);

// Why a file is kept aside before a save replaces it.
enum class KeptCopyKind {
    Unreadable,  // it did not load: "<name>.unreadable-yyyyMMdd-HHmmss"
    SkippedRows, // it loaded without some rows: "<name>.skipped-rows-yyyyMMdd-HHmmss"
};

// Keeps the file at path beside it under the kind's name, without copying: a hard link, which the
// save's rename then leaves holding the old bytes. Where hard links are not
// possible, a regular file of at most MaxDataFileSize is copied; anything
// else (a pipe, a device) is never opened and fails. The copy is readable by
// its owner alone. The first copy of a kind has the plain name; each later
// one ends in "-N", N one above the highest sequence of the kind there, so
// "newest" means kept last, whatever time the names carry (a clock that was
// wrong). Then only the newest MaxKeptCopies of the kind are kept, never
// pruning the copy just made.
// Returns the copy's path.
Result<QString> keepFileAside(const QString& path, KeptCopyKind kind, const QDateTime& when);
// keepFileAside for a file that did not load.
Result<QString> keepUnreadableFile(const QString& path, const QDateTime& when);

} // namespace tally
