// The History method: the journal read on a thread of its own, answered
// with a delayed reply.
#include "dbus/CountersService.h"

#include "store/JournalHistory.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QThread>

QDBusArgument& operator<<(QDBusArgument& argument, const tally::HistoryRecord& record) {
    argument.beginStructure();
    for (int i = 0; i < 10; ++i)
        argument << record.columns.value(i);
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, tally::HistoryRecord& record) {
    argument.beginStructure();
    record.columns.clear();
    for (int i = 0; i < 10; ++i) {
        QString column;
        argument >> column;
        record.columns.append(column);
    }
    argument.endStructure();
    return argument;
}

namespace tally {

namespace {

QString errorName(const char* name) {
    return QString::fromLatin1(bus::ErrorPrefix) + QLatin1String(name);
}

// An empty text is no bound; anything else must be YYYY-MM-DD.
bool parseBound(const QString& text, std::optional<QDate>& into) {
    if (text.isEmpty())
        return true;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (text.size() != 10 || !date.isValid())
        return false;
    into = date;
    return true;
}

QDBusMessage historyReply(const QDBusMessage& request,
                          const CountersService::JournalReader& reader, const HistoryQuery& query) {
    QList<HistoryRecord> records;
    bool tooMany = false;
    if (reader) {
        const Status read = reader(
            query,
            [&](const HistoryEntry& entry) {
                if (records.size() == MaxHistoryReplyEntries)
                    tooMany = true;
                else if (!tooMany)
                    records.append(HistoryRecord{historyColumns(entry)});
            },
            [](const QString& warning) { qWarning("%s", qUtf8Printable(warning)); });
        if (!read)
            return request.createErrorReply(errorName("JournalFailed"),
                                            QStringLiteral("журнал не прочитан: ") +
                                                read.error().description);
    }
    if (tooMany)
        return request.createErrorReply(
            errorName("TooManyEntries"),
            QStringLiteral("запросу отвечает больше %1 записей журнала: сузьте его именем или "
                           "датами")
                .arg(MaxHistoryReplyEntries));
    return request.createReply(QVariant::fromValue(records));
}

} // namespace

void CountersService::setJournalDataFile(const QString& dataFilePath) {
    m_journalReader = [dataFilePath](const HistoryQuery& query, const HistoryVisitor& visit,
                                     const HistoryWarning& warn) {
        return readHistory(dataFilePath, query, visit, warn);
    };
}

void CountersService::setJournalReader(JournalReader reader) {
    m_journalReader = std::move(reader);
}

void CountersService::forgetFinishedReaders() {
    std::erase_if(m_historyReaders,
                  [](const std::unique_ptr<QThread>& reader) { return reader->isFinished(); });
}

QList<HistoryRecord> CountersService::History(const QString& name, const QString& since,
                                                 const QString& until) {
    if (!calledFromDBus())
        return {};
    HistoryQuery query;
    if (!name.isEmpty())
        query.name = name;
    if (!parseBound(since, query.since) || !parseBound(until, query.until)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("даты пишут в виде ГГГГ-ММ-ДД или пустыми"));
        return {};
    }
    setDelayedReply(true);
    forgetFinishedReaders();
    std::unique_ptr<QThread> reader(QThread::create(
        [request = message(), connection = connection(), reader = m_journalReader,
         query]() mutable { connection.send(historyReply(request, reader, query)); }));
    reader->start();
    m_historyReaders.push_back(std::move(reader));
    return {};
}

} // namespace tally
