#include "store/DataStore.h"

#include "store/DataFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace tally {

namespace {

std::filesystem::path toFsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

DataStore::DataStore(ItemCollection& items, QString dataFilePath, vba::LocaleProfile locale,
                     QObject* parent)
    : QObject(parent), m_items(items), m_dataFilePath(std::move(dataFilePath)),
      m_fsPath(toFsPath(m_dataFilePath)), m_locale(std::move(locale)) {}

DataStore::Poll DataStore::ReloadIfChanged() {
    // The one query an unchanged file costs.
    std::error_code ec;
    const FileTime time = std::filesystem::last_write_time(m_fsPath, ec);
    if (ec)
        return Poll::Unreadable;
    if (time == m_lastFileTime)
        return Poll::Unchanged;
    // Recorded before the read, so a version that fails to load is not read
    // again until it changes.
    m_lastFileTime = time;

    Result<QVector<NumberItem>> loaded = ReadDataFile(m_dataFilePath, m_locale);
    if (!loaded) {
        m_keepBeforeWrite = true;
        setLoadFailed(true);
        return Poll::LoadFailed;
    }
    m_keepBeforeWrite = false;
    setLoadFailed(false);
    m_items.replaceAll(std::move(loaded).value());
    return Poll::Loaded;
}

Status DataStore::writeOnce(const QVector<NumberItem>& items) {
    if (m_keepBeforeWrite && QFileInfo::exists(m_dataFilePath)) {
        Result<QString> kept = KeepUnreadableFile(m_dataFilePath, QDateTime::currentDateTime());
        if (!kept)
            return kept.error();
        m_unreadableCopyPath = kept.value();
        m_keepBeforeWrite = false;
    }
    return WriteDataFile(m_dataFilePath, items);
}

bool DataStore::SaveItems(ErrorReporter& reporter) {
    const QVector<NumberItem> items = m_items.items();
    for (;;) {
        const Status written = writeOnce(items);
        if (written)
            break;
        const QString message = m_dataFilePath + QStringLiteral("\r\n\r\n") +
                                QStringLiteral("Не удалось сохранить файл данных.");
        int answer = ErrorReporter::ResultCancel;
        try {
            answer = reporter.ShowError(written.error(), ErrorReporter::StyleRetryCancel, message);
        } catch (...) {
            // A reporter that fails itself counts as Cancel.
            answer = ErrorReporter::ResultCancel;
        }
        if (answer == ErrorReporter::ResultCancel)
            return false;
    }
    std::error_code ec;
    const FileTime time = std::filesystem::last_write_time(m_fsPath, ec);
    m_lastFileTime = ec ? FileTime::clock::now() : time;
    return true;
}

void DataStore::setLoadFailed(bool failed) {
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged(failed);
}

} // namespace tally
