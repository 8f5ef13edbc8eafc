#pragma once

#include "support/Error.h"

#include <QString>

namespace tally {

// The buttons an error dialog offers.
enum class ErrorButtons {
    Ok,          // OK alone: the user is told, nothing to decide
    RetryCancel, // Retry (the default) and Cancel
};

// The button the user closed the error dialog with. Escape and the frame's
// close button answer Cancel where there is one, else OK.
enum class ErrorChoice { Ok, Retry, Cancel };

// A modal error dialog with a stop icon: the caller's message together with
// the error of the step that failed, and the button the user pressed.
// Returns only after the user has closed it.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual ErrorChoice showError(const Error& error, ErrorButtons buttons,
                                  const QString& message) = 0;
};

} // namespace tally
