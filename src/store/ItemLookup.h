#pragma once

#include "store/ItemCollection.h"

#include <QString>

namespace tally {

// The rows named exactly so: the same characters, case and all (the list's
// name order is case-insensitive, so equal names need not be neighbours).
struct ExactNameMatch {
    int row = -1;  // the first such row, -1 when there is none
    int count = 0; // how many rows carry the name
};

inline ExactNameMatch findExactName(const ItemCollection& items, const QString& name) {
    ExactNameMatch match;
    for (int row = 0; row < items.count(); ++row) {
        if (items.name(row) != name)
            continue;
        if (match.count == 0)
            match.row = row;
        ++match.count;
    }
    return match;
}

} // namespace tally
