#include "mainwindow/SaveRetryPrompt.h"

#include "mainwindow/MainWindowTexts.h"

namespace tally {

QString saveFailedMessage(const QString& dataFilePath) {
    return dataFilePath + QString::fromUtf8(texts::SaveFailed);
}

bool saveWithRetryPrompt(DataStore& store, ErrorReporter& reporter) {
    return retryFailedSave(store.save(), store, reporter);
}

bool askToRetrySave(const Error& error, const QString& dataFilePath, ErrorReporter& reporter) {
    try {
        return reporter.showError(error, ErrorButtons::RetryCancel,
                                  saveFailedMessage(dataFilePath)) != ErrorChoice::Cancel;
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
