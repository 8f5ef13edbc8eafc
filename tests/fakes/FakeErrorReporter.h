#pragma once

// The error reporter's test double, on its own so store tests can use it
// without the desktop services. Records every call and answers from a script.

#include "services/support/ErrorReporter.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <stdexcept>

namespace tally::fakes {

struct FakeErrorReporter : ErrorReporter {
    struct Call {
        Error error;
        int style;
        QString message;
    };
    QList<Call> calls;
    // Answers to give, in order; once used up, Cancel (2) for style 21 and OK (1) otherwise.
    std::deque<int> answers;
    // Runs inside ShowError, while the "dialog" is open.
    std::function<void()> whileOpen;
    // The dialog cannot be shown: ShowError throws after recording the call.
    bool fail = false;

    int ShowError(const Error& error, int style, const QString& message) override {
        calls.push_back({error, style, message});
        if (whileOpen)
            whileOpen();
        if (fail)
            throw std::runtime_error("the dialog could not be shown");
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return style == StyleRetryCancel ? ResultCancel : ResultOk;
    }
};

} // namespace tally::fakes
