#pragma once

#include <QMap>
#include <QString>

// The pieces of the Desktop Entry format that an autostart entry needs.
namespace tally::desktop::entry {

// A value escaped for a desktop file: backslash, line feed, tab and carriage
// return as \\ \n \t \r, and a leading blank as \s.
QString escapeValue(const QString& value);

// The reverse of escapeValue (\s \n \t \r \\; other escapes are kept).
QString unescapeValue(const QString& raw);

// One argument of an Exec line, quoted so that it stays one argument and
// nothing in it (blanks, quotes, $, `, \, %) is read as syntax or as a field
// code. The result still needs escapeValue when written to the file.
QString quoteExecArgument(const QString& argument);

// The keys of the [Desktop Entry] group with their unescaped values.
// Localised keys (Name[ru]) are kept under their full name. Later
// duplicates win.
QMap<QString, QString> readMainGroup(const QByteArray& fileContents);

// How a desktop reads a boolean value: "true" is true, anything else false.
bool isTrue(const QString& value);

} // namespace tally::desktop::entry
