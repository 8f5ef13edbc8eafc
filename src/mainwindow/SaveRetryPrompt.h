#pragma once

#include "support/ErrorReporter.h"
#include "store/DataStore.h"

namespace tally {

// Saves the store; while a write fails, tells the user through the error
// reporter ("<path>", a blank line, "Не удалось сохранить файл данных." with
// Retry and Cancel) and tries again on any answer but Cancel. A reporter that
// fails itself counts as Cancel. True when the file was written.
bool saveWithRetryPrompt(DataStore& store, ErrorReporter& reporter);

// The same after a first attempt made elsewhere (a change applied and saved
// by the store): nothing when it succeeded, else the prompt, each Retry
// saving again.
bool retryFailedSave(const Status& firstAttempt, DataStore& store, ErrorReporter& reporter);

// The prompt alone: the error with Retry and Cancel. True for Retry (any
// answer but Cancel); a reporter that fails itself counts as Cancel.
bool askToRetrySave(const Error& error, const QString& dataFilePath, ErrorReporter& reporter);
// The same with the message above the error given.
bool askToRetry(const Error& error, const QString& message, ErrorReporter& reporter);

// The message above the error, for the data file at that path.
QString saveFailedMessage(const QString& dataFilePath);
// The same for a change a server did not take, with its URL (no password).
QString serverChangeFailedMessage(const QString& url);

} // namespace tally
