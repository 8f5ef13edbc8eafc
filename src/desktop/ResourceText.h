#pragma once

#include <QString>

namespace tally::desktop {

// The UTF-8 text of the resource ":/<type>/<name>"; the empty text when the
// program has no such resource.
QString resourceText(const QString& name, const QString& type);

} // namespace tally::desktop
