#pragma once

#include <QString>

namespace tally {

// Whether a running program that answers Store with programShown works with
// the command's store (its URL as the command chose it). "file" and no URL
// are one store; two server URLs are the same store when libpq reads the
// same keywords from them apart from the password (a URI and a key=value
// string may name one server), else when they read alike as shown.
bool sameStore(const QString& commandUrl, const QString& programShown);

} // namespace tally
