#pragma once

#include "services/error/Error.h"

#include <QString>

namespace tally {

// A modal error dialog: the caller's message together with the error of the
// step that failed, and the button the user pressed. Returns only after the
// user has closed it.
class ErrorReporter {
public:
    // Message-box styles, in the platform's codes.
    static constexpr int StyleRetryCancel = 21; // Retry and Cancel, stop icon
    static constexpr int StyleOk = 16;          // OK, stop icon
    // Buttons, in the platform's result codes.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultRetry = 4;

    virtual ~ErrorReporter() = default;
    virtual int ShowError(const Error& error, int style, const QString& message) = 0;
};

} // namespace tally
