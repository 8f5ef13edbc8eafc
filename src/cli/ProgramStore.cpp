/*
 * Decides whether the program's shown store and the command's store are one, by comparing parsed
 * connection keywords without the password and falling back to comparing text.
 */
#include "cli/ProgramStore.h"

#include "pgstore/StoreUrl.h"

#include <algorithm>
#include <optional>

namespace tally {

namespace {

// The keywords a URL sets without its password, in one order.
std::optional<QList<ConnectionOption>> keywordsOf(const QString& url) {
    Result<QList<ConnectionOption>> options = parseStoreUrl(url);
    if (!options)
        return std::nullopt;
    // Dropping the password and sorting the keyword pairs make two URLs that list the same
    // keywords in different orders compare equal.
    QList<ConnectionOption> keywords = options.value();
    keywords.removeIf(
        [](const ConnectionOption& option) { return option.first == QLatin1String("password"); });
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

} // namespace

bool sameStore(const QString& commandUrl, const QString& programShown) {
    // A file store matches only a file store, so a server URL never matches the data file.
    if (isFileStoreUrl(commandUrl) || isFileStoreUrl(programShown))
        return isFileStoreUrl(commandUrl) && isFileStoreUrl(programShown);
    const std::optional<QList<ConnectionOption>> command = keywordsOf(commandUrl);
    const std::optional<QList<ConnectionOption>> program = keywordsOf(programShown);
    if (command && program)
        return *command == *program;
    // When either URL fails to parse, the command URL without its password is compared with the
    // program's text, trimmed.
    return urlWithoutPassword(commandUrl) == programShown.trimmed();
}

} // namespace tally
