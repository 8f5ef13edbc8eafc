#pragma once

#include "support/ErrorReporter.h"

namespace tally::desktop {

// The caller's message with the error's number and description below it, in
// a modal message box with a stop icon and the buttons asked for.
class MessageBoxErrorReporter : public ErrorReporter {
public:
    ErrorChoice showError(const Error& error, ErrorButtons buttons,
                          const QString& message) override;

    // The line that describes the error under the message.
    static QString describe(const Error& error);
};

} // namespace tally::desktop
