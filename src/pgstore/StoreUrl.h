#pragma once

#include "support/Error.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tally {

// The word that names the data file as the store; no URL at all means the
// same.
inline constexpr char FileStoreWord[] = "file";

// True when the URL names the data file rather than a server.
bool isFileStoreUrl(const QString& url);

// One connection keyword libpq knows and the value the URL gave it.
using ConnectionOption = QPair<QString, QString>;

// The keywords a URL sets, parsed by libpq itself, so anything libpq accepts
// works: a "postgresql://" URI (several hosts too) or a "key=value" string,
// a socket folder as host, a service name. Keywords the URL leaves out are
// not listed: libpq's environment variables and service files still supply
// them. Fails (without repeating the URL, which may hold a password) when
// libpq refuses it.
Result<QList<ConnectionOption>> parseStoreUrl(const QString& url);

// The URL as it may be shown: any password removed, from the user part and
// the query of a URI and from a "password=" keyword alike. A URL libpq
// cannot parse is not shown at all.
QString urlWithoutPassword(const QString& url);

// The host a message names: the URL's, else $PGHOST, else the local socket
// folder libpq uses by default.
QString hostForMessages(const QList<ConnectionOption>& options);

} // namespace tally
