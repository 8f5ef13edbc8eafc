#pragma once

#include "store/Items.h"

#include <QVector>
#include <limits>

namespace tally::testing {

// A collection that differs in size and content from one generation to the
// next, so a file cut short or mixed from two saves cannot pass for a whole
// one. Names are trimmed and distinct, as the reader gives them back.
inline QVector<NumberItem> generation(qint64 k) {
    const int count = 1 + static_cast<int>((k * 7919) % 300);
    QVector<NumberItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qint64 value = (k * 1000 + i) % std::numeric_limits<qint32>::max();
        items.push_back(NumberItem{
            QStringLiteral("Счёт %1 <%2> & \"%3\"").arg(i, 4, 10, QLatin1Char('0')).arg(k).arg(i),
            static_cast<qint32>(value), QStringLiteral("\"N%1-\"000000").arg(k)});
    }
    return items;
}

} // namespace tally::testing
