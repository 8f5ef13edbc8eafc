#pragma once

#include "support/Error.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace tally {

// A journal line longer than this is damaged: an entry's name and format
// are bounded far below it.
inline constexpr qsizetype MaxJournalLineBytes = qsizetype(1) << 20;

// One line as the scan hands it over: without its line feed (and carriage
// return), numbered from 1. A line over MaxJournalLineBytes comes as an
// empty text with tooLong set, without ever being held whole.
struct JournalLine {
    QByteArrayView text;
    qint64 number = 0;
    bool tooLong = false;
    // The line holds the scan's needle or a \u escape (always true without
    // a needle): only such a line can hold the name the needle is made of.
    bool mayHold = true;
};
using JournalLineVisitor = std::function<void(const JournalLine&)>;

// What a scan read: the bytes up to where it stopped, and the lines.
struct JournalScan {
    qint64 bytes = 0;
    qint64 lines = 0;
};

// Reads a journal file line by line in bounded memory (a chunk and at most
// one line): the path is opened without blocking, only a regular file is
// read, and only up to limitBytes, or up to its size when opened if
// limitBytes is negative, so lines appended meanwhile wait for the next
// reading. With a needle (bytes without a line feed), each line tells
// whether it may hold it, found by one search of the buffer per hit rather
// than one per line. Fails with the file's Error when it cannot be opened or
// read.
Result<JournalScan> scanJournalLines(const QString& path, qint64 limitBytes,
                                     const JournalLineVisitor& visit,
                                     QByteArrayView needle = {});

} // namespace tally
