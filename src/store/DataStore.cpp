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

DataStore::Poll DataStore::reloadIfChanged() {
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

    Result<QVector<NumberItem>> loaded = readDataFile(m_dataFilePath, m_locale);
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

Status DataStore::save() {
    if (m_keepBeforeWrite && QFileInfo::exists(m_dataFilePath)) {
        Result<QString> kept = keepUnreadableFile(m_dataFilePath, QDateTime::currentDateTime());
        if (!kept)
            return kept.error();
        m_unreadableCopyPath = kept.value();
        m_keepBeforeWrite = false;
    }
    if (Status written = writeDataFile(m_dataFilePath, m_items.items()); !written)
        return written;
    std::error_code ec;
    const FileTime time = std::filesystem::last_write_time(m_fsPath, ec);
    m_lastFileTime = ec ? FileTime::clock::now() : time;
    return {};
}

void DataStore::setLoadFailed(bool failed) {
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged(failed);
}

} // namespace tally
