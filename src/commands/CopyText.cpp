/*
 * Renders an item's value through its copy format, and writes a store Error as the "number
 * description" text that failure messages quote.
 */
#include "commands/CopyText.h"

#include "vba/Format.h"

namespace tally {

QString errorText(const Error& error) {
    return QString::number(error.number) + QLatin1Char(' ') + error.description;
}

CommandOutcome copyTextOf(const NumberItem& item, const vba::LocaleProfile& locale) {
    const Result<QString> text = vba::FormatItemValue(item.value, item.copyFormat, locale);
    // A format error becomes FormatFailed naming the item.
    if (!text)
        return CommandOutcome::failed(CommandFailure::FormatFailed,
                                      formatFailedMessage(item.name, errorText(text.error())));
    return CommandOutcome::success(text.value());
}

} // namespace tally
