#pragma once

#include <QByteArray>
#include <QString>

namespace tally {

// Appends text as a JSON string, quotes included, in UTF-8: quotes,
// backslashes and control characters escaped, everything else as it is.
// For lines written by hand where the keys must keep their order.
void appendJsonString(QByteArray& out, const QString& text);

} // namespace tally
