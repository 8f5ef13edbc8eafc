/*
 * Builds command outcomes and turns them into printed lines. success and failed fill either the
 * text or the failure and message, overlong names are refused before any lookup, and outputLines
 * flattens every printed field to one line.
 */
#include "commands/CommandOutcome.h"

#include "store/DataFile.h"
#include "support/TextUtils.h"

namespace tally {

namespace {

// Replaces each tab, line feed and carriage return one for one, so "a\tb" prints as "a b" and the
// length is kept.
QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

CommandOutcome CommandOutcome::success(QString text) {
    CommandOutcome outcome;
    outcome.text = std::move(text);
    return outcome;
}

CommandOutcome CommandOutcome::failed(CommandFailure failure, QString message) {
    CommandOutcome outcome;
    outcome.failure = failure;
    outcome.message = std::move(message);
    return outcome;
}

std::optional<CommandOutcome> refuseOverlongName(const QString& name) {
    if (name.size() <= MaxItemTextLength)
        return std::nullopt;
    // Only the first 64 characters and an ellipsis are quoted, so the message stays short whatever
    // the name's length.
    return CommandOutcome::failed(CommandFailure::NoSuchItem,
                                  noSuchItemMessage(name.left(64) + QChar(0x2026)));
}

QStringList outputLines(const CommandOutcome& outcome, bool listing) {
    if (!listing)
        return {oneLine(outcome.text)};
    QStringList lines;
    lines.reserve(outcome.items.size());
    for (const ListedItem& item : outcome.items) {
        lines.append(oneLine(item.name) + QLatin1Char('\t') + QString::number(item.value) +
                     QLatin1Char('\t') + oneLine(item.copyText));
    }
    return lines;
}

} // namespace tally
