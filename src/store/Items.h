#pragma once

#include <QString>
#include <QtGlobal>

namespace tally {

// One counter: what the data file calls a NumberItem.
struct NumberItem {
    QString name;
    qint32 value = 0; // 0 to 2147483647
    QString copyFormat;

    friend bool operator==(const NumberItem&, const NumberItem&) = default;
};

// The decimal text of a value: digits only, no sign, no separators, "0" for
// zero. The form a value takes in the list, the data file and the editor.
QString decimalText(qint32 value);

} // namespace tally
