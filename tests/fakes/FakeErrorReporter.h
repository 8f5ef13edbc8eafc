#pragma once

// The error reporter's test double, on its own so store tests can use it
// without the desktop services. Records every call and answers from a script.

#include "support/ErrorReporter.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <stdexcept>

namespace tally::fakes {

struct FakeErrorReporter : ErrorReporter {
    struct Call {
        Error error;
        ErrorButtons buttons;
        QString message;
    };
    QList<Call> calls;
    // Answers to give, in order; once used up, Cancel for Retry/Cancel and OK otherwise.
    std::deque<ErrorChoice> answers;
    // Runs inside showError, while the "dialog" is open.
    std::function<void()> whileOpen;
    // The dialog cannot be shown: showError throws after recording the call.
    bool fail = false;

    ErrorChoice showError(const Error& error, ErrorButtons buttons,
                          const QString& message) override {
        calls.push_back({error, buttons, message});
        if (whileOpen)
            whileOpen();
        if (fail)
            throw std::runtime_error("the dialog could not be shown");
        if (!answers.empty()) {
            const ErrorChoice a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == ErrorButtons::RetryCancel ? ErrorChoice::Cancel : ErrorChoice::Ok;
    }
};

} // namespace tally::fakes
