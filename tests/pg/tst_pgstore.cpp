// The PostgreSQL store against a real server: the URL and its password,
// the faults in the program's words, the schema, import and export, and the
// step's transaction.
#include "CommitCutProxy.h"
#include "PgTestServer.h"

#include "pgstore/PgConnection.h"
#include "pgstore/PgCounters.h"
#include "pgstore/PgSchema.h"
#include "pgstore/StoreUrl.h"
#include "store/DataFile.h"

#include <QtTest>

using namespace tally;

namespace {

const vba::LocaleProfile& locale() {
    static const vba::LocaleProfile profile = vba::LocaleProfile::current();
    return profile;
}

QString fromUcs4(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// Names and formats that would break a statement built from text, and
// characters from every Unicode plane that has assigned or private-use
// characters (planes 0, 1, 2, 3, 14, 15 and 16).
QVector<NumberItem> hostileItems() {
    return {
        {QStringLiteral("'; DROP TABLE tallyroll.items; --"), 1, QStringLiteral("\"'\"000")},
        {QStringLiteral("back\\slash \\' $1 ? %_ :name"), 2, QStringLiteral("\"$1 ?\"0")},
        {QStringLiteral("E'\\x00' || chr(39)"), 3, QStringLiteral("0;0")},
        {QStringLiteral("Счёт № ") + fromUcs4(0x1F600) + fromUcs4(0x20000) + fromUcs4(0x30000),
         4, QLatin1Char('"') + fromUcs4(0xE0041) + QStringLiteral("\"0")},
        {fromUcs4(0xF0000) + fromUcs4(0x10FFFD) + QStringLiteral("\ttab"), 5,
         QLatin1Char('"') + fromUcs4(0x1D11E) + QStringLiteral("\"000")},
    };
}

std::unique_ptr<PgCounters> openCounters(const QString& url) {
    Result<std::unique_ptr<PgCounters>> counters = PgCounters::open(url, locale(), QStringLiteral("test"));
    if (!counters)
        qFatal("open: %s", qPrintable(counters.error().description));
    return std::move(counters.value());
}

// A database with the schema and these items.
QString databaseWith(const QString& name, const QVector<NumberItem>& items) {
    const QString url = pgtest::freshDatabase(name);
    {
        Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
        if (!connection || !createPgSchema(*connection.value()))
            qFatal("init failed on %s", qPrintable(name));
    }
    if (!openCounters(url)->importItems(items, false))
        qFatal("import failed on %s", qPrintable(name));
    return url;
}

} // namespace

class TestPgStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passwordNeverShown_data();
    void passwordNeverShown();
    void badUrlsRefusedWithoutEcho_data();
    void badUrlsRefusedWithoutEcho();
    void serverBefore12Refused();
    void connectFaultsInOwnWords_data();
    void connectFaultsInOwnWords();
    void missingSchemaAsksForInit();
    void initTwiceKeepsOneVersionAndTheRows();
    void schemaRefusesValuesOutOfRange();
    void importExportRoundTripOfHostileNames();
    void importRefusesNonEmptyListWithoutReplace();
    void stepReturnsCommittedValueAndJournals();
    void stepRefusals();
    void addEditDeleteAsTheFileDoes();
    void repeatedChangeIdAppliesOnce();
    void unansweredCommitIsDoneOnlyIfCommitted_data();
    void unansweredCommitIsDoneOnlyIfCommitted();
};

void TestPgStore::passwordNeverShown_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file word") << "file" << "file";
    QTest::newRow("no url") << "" << "file";
    QTest::newRow("uri user and password")
        << "postgresql://desk:Pa55-w0rd@db.example:5433/counters"
        << "postgresql://desk@db.example:5433/counters";
    QTest::newRow("uri password parameter")
        << "postgresql://db.example/counters?sslmode=require&password=Pa55-w0rd&connect_timeout=3"
        << "postgresql://db.example/counters?sslmode=require&connect_timeout=3";
    QTest::newRow("uri several hosts")
        << "postgres://desk:Pa55-w0rd@a.example:5432,b.example:5433/counters?target_session_attrs=read-write"
        << "postgres://desk@a.example:5432,b.example:5433/counters?target_session_attrs=read-write";
    QTest::newRow("uri without user") << "postgresql:///counters?host=/run/pg"
                                      << "postgresql:///counters?host=/run/pg";
    QTest::newRow("key value quoted password")
        << "host=/run/pg dbname=counters password='Pa55 w0rd' user=desk"
        << "user=desk dbname=counters host=/run/pg";
    QTest::newRow("key value plain") << "service=office" << "service=office";
}

void TestPgStore::passwordNeverShown() {
    QFETCH(QString, url);
    QFETCH(QString, shown);
    const QString text = urlWithoutPassword(url);
    QCOMPARE(text, shown);
    QVERIFY(!text.contains(QStringLiteral("Pa55")));
}

void TestPgStore::badUrlsRefusedWithoutEcho_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("no equals sign") << "Pa55-w0rd";
    QTest::newRow("unknown keyword") << "hots=/tmp password=Pa55-w0rd";
    QTest::newRow("unterminated quote") << "host='/tmp password=Pa55-w0rd";
    QTest::newRow("unclosed bracket") << "postgresql://desk:Pa55-w0rd@[::1/db";
    QTest::newRow("bad uri parameter") << "postgresql://desk:Pa55-w0rd@host/db?nosuch=1";
}

void TestPgStore::badUrlsRefusedWithoutEcho() {
    QFETCH(QString, url);
    const Result<QList<ConnectionOption>> parsed = parseStoreUrl(url);
    QVERIFY(!parsed);
    QVERIFY(!parsed.error().description.contains(QStringLiteral("Pa55")));
    QVERIFY(urlWithoutPassword(url).isEmpty());
    const Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    QVERIFY(!connection);
    QCOMPARE(connection.error().description, parsed.error().description);
}

void TestPgStore::serverBefore12Refused() {
    QVERIFY(checkServerVersion(QStringLiteral("h"), 120000));
    QVERIFY(checkServerVersion(QStringLiteral("h"), 150018));
    const Status old = checkServerVersion(QStringLiteral("db.example"), 110022);
    QVERIFY(!old);
    QVERIFY(old.error().description.contains(QStringLiteral("db.example")));
    QVERIFY(old.error().description.contains(QStringLiteral("(версия 11)")));
}

void TestPgStore::connectFaultsInOwnWords_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("pgpassword");
    QTest::addColumn<QString>("expected");
    const QString dir = pgtest::socketDir();
    QTest::newRow("no server in the folder")
        << QStringLiteral("host=/nonexistent/tallyroll-socket user=tallyroll") << QByteArray()
        << QStringLiteral("сервер PostgreSQL недоступен: /nonexistent/tallyroll-socket");
    QTest::newRow("wrong password in url")
        << QStringLiteral("host=") + dir + QStringLiteral(" user=guarded dbname=tallyroll password=Wrong-Pa55")
        << QByteArray()
        << QStringLiteral("сервер PostgreSQL ") + dir +
               QStringLiteral(" не впустил пользователя \"guarded\": неверный пароль или нет права входа");
    QTest::newRow("wrong password from PGPASSWORD")
        << QStringLiteral("postgresql://guarded@/tallyroll?host=") + dir << QByteArray("Wrong-Pa55")
        << QStringLiteral("сервер PostgreSQL ") + dir +
               QStringLiteral(" не впустил пользователя \"guarded\": неверный пароль или нет права входа");
    QTest::newRow("no password at all")
        << QStringLiteral("host=") + dir + QStringLiteral(" user=guarded dbname=tallyroll")
        << QByteArray()
        << QStringLiteral("сервер PostgreSQL ") + dir +
               QStringLiteral(" не впустил пользователя \"guarded\": неверный пароль или нет права входа");
    QTest::newRow("missing database")
        << QStringLiteral("host=") + dir + QStringLiteral(" user=tallyroll dbname=no_such_db")
        << QByteArray()
        << QStringLiteral("на сервере PostgreSQL ") + dir + QStringLiteral(" нет базы данных \"no_such_db\"");
}

void TestPgStore::connectFaultsInOwnWords() {
    QFETCH(QString, url);
    QFETCH(QByteArray, pgpassword);
    QFETCH(QString, expected);
    if (!pgpassword.isEmpty())
        qputenv("PGPASSWORD", pgpassword);
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    const Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    qunsetenv("PGPASSWORD");
    QVERIFY(!connection);
    QCOMPARE(connection.error().description, expected);
    QVERIFY(!connection.error().description.contains(QStringLiteral("Pa55")));
}

void TestPgStore::missingSchemaAsksForInit() {
    const QString url = pgtest::freshDatabase(QStringLiteral("t_noschema"));
    const Result<std::unique_ptr<PgCounters>> counters = PgCounters::open(url, locale(), QStringLiteral("test"));
    QVERIFY(!counters);
    QVERIFY2(counters.error().description.endsWith(
                 QStringLiteral("нет схемы tallyroll: выполните tallyroll store init")),
             qPrintable(counters.error().description));
    // A schema of that name without the tables is no schema either.
    pgtest::exec(QStringLiteral("t_noschema"), QStringLiteral("CREATE SCHEMA tallyroll"));
    QVERIFY(!PgCounters::open(url, locale(), QStringLiteral("test")));
}

void TestPgStore::initTwiceKeepsOneVersionAndTheRows() {
    const QString db = QStringLiteral("t_init");
    const QString url = databaseWith(db, {{QStringLiteral("a"), 7, {}}});
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(url);
    QVERIFY(connection);
    QVERIFY(createPgSchema(*connection.value()));
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.schema_version")).toInt(), 1);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT max(version) FROM tallyroll.schema_version")).toInt(),
             PgSchemaVersion);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(), 7);
    QVERIFY(checkPgSchema(*connection.value()));
    // A schema from a later program is refused rather than misread.
    pgtest::exec(db, QStringLiteral("INSERT INTO tallyroll.schema_version (version) VALUES (99)"));
    const Status newer = checkPgSchema(*connection.value());
    QVERIFY(!newer);
    QVERIFY(newer.error().description.contains(QStringLiteral("версии 99")));
}

void TestPgStore::schemaRefusesValuesOutOfRange() {
    const QString db = QStringLiteral("t_range");
    databaseWith(db, {});
    QSqlQuery query(pgtest::adminConnection(db));
    QVERIFY(!query.exec(QStringLiteral(
        "INSERT INTO tallyroll.items (position, name, value) VALUES (0, 'n', -1)")));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("23514"));
    QVERIFY(!query.exec(QStringLiteral(
        "INSERT INTO tallyroll.items (position, name, value) VALUES (0, 'n', 2147483648)")));
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO tallyroll.items (position, name, value) VALUES (0, 'n', 2147483647),"
        " (1, 'n', 0)")));
}

void TestPgStore::importExportRoundTripOfHostileNames() {
    const QString db = QStringLiteral("t_roundtrip");
    const QVector<NumberItem> items = hostileItems();
    const QString url = databaseWith(db, items);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.items")).toInt(),
             items.size());
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const Result<QVector<NumberItem>> stored = itemsOf(counters->rows().value());
    QVERIFY(stored);
    QCOMPARE(stored.value(), items);

    // Each name finds its own row and nothing else, and steps there.
    for (const NumberItem& item : items) {
        const Result<QVector<PgRow>> named = counters->rowsNamed(item.name);
        QVERIFY(named);
        QCOMPARE(named.value().size(), 1);
        const PgRow& row = named.value().first();
        const Result<ChangeResult> step = counters->apply(
            ItemOperation::step(row.id, row.item, StepDirection::Up), QUuid::createUuid());
        QVERIFY(step);
        QCOMPARE(step.value().item.name, item.name);
        QCOMPARE(step.value().item.copyFormat, item.copyFormat);
        QCOMPARE(step.value().item.value, item.value + 1);
    }

    // What export writes, the file store reads back unchanged.
    const Result<QVector<NumberItem>> after = itemsOf(counters->rows().value());
    QVERIFY(after);
    const QByteArray document = serializeDataDocument(after.value());
    const Result<QVector<NumberItem>> read = parseDataDocument(document, locale());
    QVERIFY(read);
    QCOMPARE(read.value(), after.value());
    QCOMPARE(read.value().size(), items.size());
}

void TestPgStore::importRefusesNonEmptyListWithoutReplace() {
    const QString db = QStringLiteral("t_import");
    const QString url = databaseWith(db, {{QStringLiteral("old"), 1, {}}});
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const QVector<NumberItem> fresh = {{QStringLiteral("new"), 5, {}}, {QStringLiteral("new"), 6, {}}};
    const Status refused = counters->importItems(fresh, false);
    QVERIFY(!refused);
    QVERIFY(refused.error().description.contains(QStringLiteral("--replace")));
    QCOMPARE(itemsOf(counters->rows().value()), (QVector<NumberItem>{{QStringLiteral("old"), 1, {}}}));
    QVERIFY(counters->importItems(fresh, true));
    QCOMPARE(itemsOf(counters->rows().value()), fresh);
}

void TestPgStore::stepReturnsCommittedValueAndJournals() {
    const QString db = QStringLiteral("t_step");
    const QString url = databaseWith(db, {{QStringLiteral("Счёт"), 41, QStringLiteral("\"INV-\"000000")}});
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const PgRow row = counters->rowsNamed(QStringLiteral("Счёт")).value().value(0);
    const QUuid upId = QUuid::createUuid();
    const Result<ChangeResult> up =
        counters->apply(ItemOperation::step(row.id, row.item, StepDirection::Up), upId);
    QVERIFY(up && up.value().done());
    QCOMPARE(up.value().row, row.id);
    QCOMPARE(up.value().item.value, 42);
    const Result<ChangeResult> down = counters->apply(
        ItemOperation::step(row.id, row.item, StepDirection::Down), QUuid::createUuid());
    QVERIFY(down && down.value().done());
    QCOMPARE(down.value().item.value, 41);
    // A raise whose value is copied records the copy with it; a copy on its
    // own records the text as it was put on the clipboard, and changes no
    // value.
    ItemOperation copiedRaise = ItemOperation::step(row.id, row.item, StepDirection::Up);
    copiedRaise.copyAfterStep = true;
    QCOMPARE(counters->apply(copiedRaise, QUuid::createUuid()).value().item.value, 42);
    const Result<ChangeResult> copied = counters->apply(
        ItemOperation::recordCopy(row.id, row.item, QStringLiteral("as put on the clipboard")),
        QUuid::createUuid());
    QVERIFY(copied && copied.value().done() && !copied.value().changed);
    QCOMPARE(copied.value().item.value, 42);

    QSqlQuery journal(pgtest::adminConnection(db));
    QVERIFY(journal.exec(QStringLiteral(
        "SELECT action, source, name, copy_format, old_value, new_value, copy_text,"
        " item_id = (SELECT id FROM tallyroll.items), change_id = '%1'"
        " FROM tallyroll.journal WHERE action <> 'import' ORDER BY id")
                             .arg(upId.toString(QUuid::WithoutBraces))));
    const QString expected[] = {
        QStringLiteral("raise|test|Счёт|\"INV-\"000000|41|42|INV-000042|true|true"),
        QStringLiteral("lower|test|Счёт|\"INV-\"000000|42|41|INV-000041|true|false"),
        QStringLiteral("raise|test|Счёт|\"INV-\"000000|41|42|INV-000042|true|false"),
        QStringLiteral("copy|test|Счёт|\"INV-\"000000|42|42|INV-000042|true|false"),
        QStringLiteral("copy|test|Счёт|\"INV-\"000000|42|42|as put on the clipboard|true|false"),
    };
    for (const QString& wanted : expected) {
        QVERIFY(journal.next());
        QStringList got;
        for (int column = 0; column < 9; ++column)
            got.append(journal.value(column).toString());
        QCOMPARE(got.join(QLatin1Char('|')), wanted);
    }
    QVERIFY(!journal.next());
}

void TestPgStore::stepRefusals() {
    const QString db = QStringLiteral("t_refusals");
    const QString url = databaseWith(db, {{QStringLiteral("top"), 2147483647, {}},
                                          {QStringLiteral("zero"), 0, {}}});
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const QVector<PgRow> rows = counters->rows().value();
    const auto stepOf = [&](const PgRow& row, StepDirection direction) {
        return counters->apply(ItemOperation::step(row.id, row.item, direction), QUuid::createUuid())
            .value();
    };
    const ChangeResult top = stepOf(rows.at(0), StepDirection::Up);
    QCOMPARE(int(top.what), int(ChangeResult::What::CannotStep));
    QCOMPARE(top.item.value, 2147483647);
    QCOMPARE(int(stepOf(rows.at(1), StepDirection::Down).what), int(ChangeResult::What::CannotStep));
    const PgRow missing{rows.at(1).id + 100, {QStringLiteral("gone"), 3, {}}};
    const ChangeResult gone = stepOf(missing, StepDirection::Up);
    QCOMPARE(int(gone.what), int(ChangeResult::What::ItemGone));
    QCOMPARE(gone.item, missing.item);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.journal"
                                               " WHERE action <> 'import'")).toInt(), 0);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT string_agg(value::text, ',' ORDER BY position)"
                                               " FROM tallyroll.items")).toString(),
             QStringLiteral("2147483647,0"));
}

void TestPgStore::addEditDeleteAsTheFileDoes() {
    const QString db = QStringLiteral("t_operations");
    const QString url = databaseWith(db, {});
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const auto apply = [&](const ItemOperation& op) {
        return counters->apply(op, QUuid::createUuid()).value();
    };
    const NumberItem first{QStringLiteral("O'Brien; --"), 7, QStringLiteral("\"№\"0")};
    const ChangeResult added = apply(ItemOperation::add(first));
    QVERIFY(added.done() && added.changed);
    QCOMPARE(added.item, first);
    const NumberItem renamed{QStringLiteral("Счёт ") + fromUcs4(0x1F600), 9, QStringLiteral("0")};
    const ChangeResult edited = apply(ItemOperation::edit(added.row, first, renamed));
    QCOMPARE(edited.row, added.row);
    QCOMPARE(edited.item, renamed);
    const ChangeResult deleted = apply(ItemOperation::remove(added.row, renamed));
    QVERIFY(deleted.done());
    QCOMPARE(deleted.item, renamed);
    QCOMPARE(int(apply(ItemOperation::remove(added.row, renamed)).what),
             int(ChangeResult::What::ItemGone));
    // An edit of an item deleted meanwhile keeps the edit as a new item.
    const ChangeResult kept = apply(ItemOperation::edit(added.row, renamed, first));
    QVERIFY(kept.done() && kept.row != added.row);
    QCOMPARE(itemsOf(counters->rows().value()), (QVector<NumberItem>{first}));

    QCOMPARE(pgtest::scalar(db, QStringLiteral(
                 "SELECT string_agg(concat_ws('/', action, name, old_value, new_value, old_name),"
                 " '|' ORDER BY id) FROM tallyroll.journal")).toString(),
             QStringLiteral("add/O'Brien; --/7|edit/%1/7/9/O'Brien; --|delete/%1/9|add/O'Brien; --/7")
                 .arg(renamed.name));
}

void TestPgStore::repeatedChangeIdAppliesOnce() {
    const QString db = QStringLiteral("t_repeat");
    const QString url = databaseWith(db, {{QStringLiteral("n"), 10, {}}});
    std::unique_ptr<PgCounters> counters = openCounters(url);
    const PgRow row = counters->rows().value().value(0);
    const ItemOperation raise = ItemOperation::step(row.id, row.item, StepDirection::Up);
    const QUuid id = QUuid::createUuid();
    QCOMPARE(counters->apply(raise, id).value().item.value, 11);
    // The same change again, from this connection and from another desk's.
    const Result<ChangeResult> again = counters->apply(raise, id);
    QVERIFY(again && again.value().done());
    QCOMPARE(again.value().item.value, 11);
    QCOMPARE(openCounters(url)->apply(raise, id).value().item.value, 11);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(), 11);
    // Lowered back meanwhile: the row is again as the change first saw it,
    // and still the change is not applied twice.
    QVERIFY(counters->apply(ItemOperation::step(row.id, {row.item.name, 11, row.item.copyFormat},
                                                StepDirection::Down),
                            QUuid::createUuid()));
    QCOMPARE(counters->apply(raise, id).value().item.value, 11);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(), 10);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.journal"
                                               " WHERE action = 'raise'")).toInt(), 1);
}

void TestPgStore::unansweredCommitIsDoneOnlyIfCommitted_data() {
    QTest::addColumn<bool>("committed");
    // A step on the row as shown is one statement; on a row shown with an
    // older value, a transaction ending in COMMIT.
    QTest::addColumn<bool>("shownStale");
    QTest::newRow("one statement cut before it reached the server") << false << false;
    QTest::newRow("one statement's answer lost after the server committed") << true << false;
    QTest::newRow("cut before COMMIT reached the server") << false << true;
    QTest::newRow("answer lost after the server committed") << true << true;
}

void TestPgStore::unansweredCommitIsDoneOnlyIfCommitted() {
    QFETCH(bool, committed);
    QFETCH(bool, shownStale);
    const QString db = QStringLiteral("t_cut");
    databaseWith(db, {{QStringLiteral("n"), 10, {}}});
    QTemporaryDir folder(QStringLiteral("/tmp/tr-cut-XXXXXX"));
    QVERIFY(folder.isValid());
    pgtest::CommitCutProxy proxy(folder.path(), pgtest::socketDir(),
                                 committed ? pgtest::CommitCutProxy::Cut::AfterCommit
                                           : pgtest::CommitCutProxy::Cut::BeforeCommit,
                                 shownStale ? pgtest::CommitCutProxy::At::Commit
                                            : pgtest::CommitCutProxy::At::OneStatementStep);
    std::unique_ptr<PgCounters> counters = openCounters(
        QStringLiteral("host=") + folder.path() + QStringLiteral(" user=tallyroll dbname=") + db);
    counters->setInDoubtPatience(std::chrono::seconds(20));
    PgRow row = counters->rows().value().value(0);
    if (shownStale)
        row.item.value = 7;
    const ItemOperation raise = ItemOperation::step(row.id, row.item, StepDirection::Up);
    const QUuid id = QUuid::createUuid();

    const Result<ChangeResult> first = counters->apply(raise, id);
    QVERIFY(proxy.cutDone());
    if (committed) {
        QVERIFY2(first, qPrintable(first ? QString() : first.error().description));
        QCOMPARE(first.value().item.value, 11);
    } else {
        QVERIFY(!first);
        QCOMPARE(first.error().description, serverUnreachable(folder.path()).description);
    }
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(),
             committed ? 11 : 10);

    // The same change again: applied now if it was not, never twice.
    QCOMPARE(counters->apply(raise, id).value().item.value, 11);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT value FROM tallyroll.items")).toInt(), 11);
    QCOMPARE(pgtest::scalar(db, QStringLiteral("SELECT count(*) FROM tallyroll.journal"
                                               " WHERE action = 'raise'")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestPgStore)
#include "tst_pgstore.moc"
