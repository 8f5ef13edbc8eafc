#include "store/Items.h"

namespace tally {

QString DecimalText(qint32 value) {
    return QString::number(value);
}

} // namespace tally
