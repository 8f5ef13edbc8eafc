#include "mainwindow/SaveRetryPrompt.h"

#include "mainwindow/MainWindowTexts.h"

namespace tally {

QString saveFailedMessage(const QString& dataFilePath) {
    return dataFilePath + QString::fromUtf8(texts::SaveFailed);
}

bool saveWithRetryPrompt(DataStore& store, ErrorReporter& reporter) {
    return retryFailedSave(store.save(), store, reporter);
}

bool retryFailedSave(const Status& firstAttempt, DataStore& store, ErrorReporter& reporter) {
    Status saved = firstAttempt;
    for (;; saved = store.save()) {
        if (saved)
            return true;
        ErrorChoice answer = ErrorChoice::Cancel;
        try {
            answer = reporter.showError(saved.error(), ErrorButtons::RetryCancel,
                                        saveFailedMessage(store.dataFilePath()));
        } catch (...) {
            // A reporter that fails itself counts as Cancel.
            answer = ErrorChoice::Cancel;
        }
        if (answer == ErrorChoice::Cancel)
            return false;
    }
}

} // namespace tally
