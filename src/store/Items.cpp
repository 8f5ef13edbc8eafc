/*
 * Renders values as base-ten text for the list, the file and the editor.
 */
#include "store/Items.h"

namespace tally {

QString decimalText(qint32 value) {
    return QString::number(value);
}

} // namespace tally
