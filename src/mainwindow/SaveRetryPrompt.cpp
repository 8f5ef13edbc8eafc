#include "mainwindow/SaveRetryPrompt.h"

#include "mainwindow/MainWindowTexts.h"

namespace tally {

QString saveFailedMessage(const QString& dataFilePath) {
    return dataFilePath + QString::fromUtf8(texts::SaveFailed);
}

bool saveWithRetryPrompt(DataStore& store, ErrorReporter& reporter) {
    return retryFailedSave(store.save(), store, reporter);
}

QString serverChangeFailedMessage(const QString& url) {
    return url + QString::fromUtf8(texts::ServerChangeFailed);
}

bool askToRetrySave(const Error& error, const QString& dataFilePath, ErrorReporter& reporter) {
    return askToRetry(error, saveFailedMessage(dataFilePath), reporter);
}

bool askToRetry(const Error& error, const QString& message, ErrorReporter& reporter) {
    try {
        return reporter.showError(error, ErrorButtons::RetryCancel, message) !=
               ErrorChoice::Cancel;
    } catch (...) {
        // A reporter that fails itself counts as Cancel.
        return false;
    }
}

bool retryFailedSave(const Status& firstAttempt, DataStore& store, ErrorReporter& reporter) {
    for (Status saved = firstAttempt; !saved; saved = store.save()) {
        if (!askToRetrySave(saved.error(), store.dataFilePath(), reporter))
            return false;
    }
    return true;
}

} // namespace tally
