// The store's URL on any text: a refusal never quotes the text,
// and a URL that parses keeps, once its password is removed for showing,
// every other keyword and value libpq read from it, and no password at all.

#include "FuzzCheck.h"
#include "pgstore/StoreUrl.h"

#include <QString>
#include <cstddef>
#include <cstdint>

using namespace tally;

namespace {

QList<ConnectionOption> withoutPassword(const QList<ConnectionOption>& options) {
    QList<ConnectionOption> kept;
    for (const ConnectionOption& option : options) {
        if (option.first != QLatin1String("password"))
            kept.append(option);
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString url =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Result<QList<ConnectionOption>> parsed = parseStoreUrl(url);
    if (!parsed) {
        // A refusal never repeats the URL, which may hold a password: every
        // refusal is the same text.
        static const QString refusal = parseStoreUrl(QStringLiteral("=")).error().description;
        FUZZ_CHECK(parsed.error().description == refusal, "refusal depends on the URL: %s",
                   qPrintable(parsed.error().description));
        return 0;
    }
    if (isFileStoreUrl(url))
        return 0;
    const QString shown = urlWithoutPassword(url);
    const Result<QList<ConnectionOption>> reparsed = parseStoreUrl(shown);
    FUZZ_CHECK(bool(reparsed), "the URL as shown does not parse: %s", qPrintable(shown));
    FUZZ_CHECK(withoutPassword(reparsed.value()) == reparsed.value(),
               "the URL as shown keeps a password: %s", qPrintable(shown));
    // A value that ends the URL with blanks loses them to the trimming of
    // any URL given: only then may the two differ.
    FUZZ_CHECK(shown != shown.trimmed() || reparsed.value() == withoutPassword(parsed.value()),
               "the URL as shown lost or changed a keyword: %s", qPrintable(shown));
    return 0;
}
