// The window on a PostgreSQL server, a real one of the test's own (it is
// stopped and started here): the window shows the server's list, another
// desk's change arrives by its notification, a raise commits on the server
// and the window shows and copies the value the transaction returned, the
// server gone turns the window red with the cause in the program's words
// and a change fails with Retry/Cancel, the server back clears the red by
// itself, and a Retry after a cut commit never counts twice.
#include "CommitCutProxy.h"
#include "PgTestServer.h"

#include "mainwindow/MainCommands.h"
#include "mainwindow/WindowCounterCommands.h"
#include "mainwindow/harness/WindowHarness.h"
#include "pgstore/PgConnection.h"
#include "pgstore/PgCounterStore.h"
#include "pgstore/PgCounters.h"
#include "pgstore/PgSchema.h"

#include <QProcess>
#include <QTimer>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace tally;
using tally::testing::WindowHarness;

namespace {

const QString Db = QStringLiteral("desk_window");


int serverValue(const QString& name) {
    return pgtest::scalar(Db, QStringLiteral("SELECT value FROM tallyroll.items WHERE name = '%1'")
                                  .arg(name))
        .toInt();
}

int shownValue(WindowHarness& h, const QString& name) {
    const int row = h.rowNamed(name);
    return row < 0 ? -1 : h.items().item(row).value;
}

} // namespace

class TestPgWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { pgtest::ownServer("stop"); }
    void init();
    void showsTheServersListAndAnotherDesksChange();
    void raiseShowsAndCopiesTheValueTheTransactionReturned();
    void editAddAndDeleteReachTheServer();
    void scriptsReadTheServerAsItIsNow();
    void serverGoneTurnsRedAndBackClearsIt();
    void refusedPasswordIsRedWithoutThePassword();
    void serverThatNeverAnswersStallsNothing();
    void retryAfterACutCommitCountsOnce_data();
    void retryAfterACutCommitCountsOnce();

private:
    QString m_url;
};

void TestPgWindow::initTestCase() {
    pgtest::ownServer("start");
    m_url = pgtest::freshDatabase(Db);
    Result<std::unique_ptr<PgConnection>> connection = PgConnection::open(m_url);
    QVERIFY(connection && createPgSchema(*connection.value()));
}

void TestPgWindow::init() {
    // Open again after the test that stopped the server.
    QSqlDatabase db = pgtest::adminConnection(Db);
    if (!db.isOpen())
        QVERIFY(db.open());
    pgtest::exec(Db, QStringLiteral("DELETE FROM tallyroll.items"));
    pgtest::exec(Db, QStringLiteral("DELETE FROM tallyroll.journal"));
    pgtest::exec(Db, QStringLiteral("INSERT INTO tallyroll.items (position, name, value, copy_format)"
                                    " VALUES (0, 'invoice', 10, '\"INV-\"0000'),"
                                    " (1, 'act', 5, ''), (2, 'act', 7, '')"));
}

void TestPgWindow::showsTheServersListAndAnotherDesksChange() {
    WindowHarness h;
    h.storeUrl = m_url;
    h.start();
    QTRY_COMPARE(h.items().count(), 3);
    QCOMPARE(shownValue(h, QStringLiteral("invoice")), 10);
    QVERIFY(!h.window->isRed());

    // Another desk raises: its notification brings the new list.
    Result<std::unique_ptr<PgCounters>> desk =
        PgCounters::open(m_url, vba::LocaleProfile::enUS(), QStringLiteral("test"));
    QVERIFY(desk);
    const QVector<PgRow> invoice = desk.value()->rowsNamed(QStringLiteral("invoice")).value();
    QVERIFY(desk.value()->apply(
        ItemOperation::step(invoice.value(0).id, invoice.value(0).item, StepDirection::Up),
        QUuid::createUuid()));
    QTRY_COMPARE(shownValue(h, QStringLiteral("invoice")), 11);
    QCOMPARE(h.items().count(), 3);
}

void TestPgWindow::raiseShowsAndCopiesTheValueTheTransactionReturned() {
    WindowHarness h;
    h.storeUrl = m_url;
    h.start();
    QTRY_COMPARE(shownValue(h, QStringLiteral("invoice")), 10);
    // The server's value moves on with no notification and no journal row:
    // the window cannot know it, only the raise's transaction tells.
    pgtest::exec(Db, QStringLiteral("UPDATE tallyroll.items SET value = 41 WHERE name = 'invoice'"));
    h.select(QStringLiteral("invoice"));
    const MainCommands::StepOutcome raised =
        h.window->commands().stepSelected(StepDirection::Up, true);
    QVERIFY(raised.stepped && raised.copied);
    QCOMPARE(serverValue(QStringLiteral("invoice")), 42);
    QCOMPARE(shownValue(h, QStringLiteral("invoice")), 42);
    QCOMPARE(h.fake.clipboard.text, QStringLiteral("INV-0042"));
    QCOMPARE(pgtest::scalar(Db, QStringLiteral("SELECT count(*) FROM tallyroll.journal"
                                               " WHERE action = 'raise' AND source = 'window'"))
                 .toInt(),
             1);
    QVERIFY(h.fake.errorReporter.calls.isEmpty());
}

void TestPgWindow::editAddAndDeleteReachTheServer() {
    WindowHarness h;
    h.storeUrl = m_url;
    h.start();
    QTRY_COMPARE(h.items().count(), 3);
    // Of the two rows named alike, the second: the one the server holds
    // with 7.
    int second = -1;
    for (int row = 0; row < h.items().count(); ++row) {
        if (h.items().item(row).value == 7)
            second = row;
    }
    QVERIFY(second >= 0);
    h.list()->selectRow(second);
    h.editor.answer = [](const NumberItem&) { return testing::accepted(QStringLiteral("deed"), 70, {}); };
    h.window->commands().editItem(false);
    QCOMPARE(pgtest::scalar(Db, QStringLiteral("SELECT string_agg(name || '=' || value, ','"
                                               " ORDER BY name, value) FROM tallyroll.items"))
                 .toString(),
             QStringLiteral("act=5,deed=70,invoice=10"));
    QCOMPARE(shownValue(h, QStringLiteral("deed")), 70);

    h.editor.answer = [](const NumberItem&) { return testing::accepted(QStringLiteral("new"), 3, {}); };
    h.window->commands().addItem();
    QCOMPARE(serverValue(QStringLiteral("new")), 3);
    QCOMPARE(shownValue(h, QStringLiteral("new")), 3);

    h.select(QStringLiteral("act"));
    h.window->commands().deleteItem();
    QCOMPARE(pgtest::scalar(Db, QStringLiteral("SELECT count(*) FROM tallyroll.items"
                                               " WHERE name = 'act'"))
                 .toInt(),
             0);
    QCOMPARE(h.rowNamed(QStringLiteral("act")), -1);
    // The notifications of these changes bring the same list: nothing moves.
    QTest::qWait(300);
    QTRY_COMPARE(h.items().count(), 3);
    QCOMPARE(shownValue(h, QStringLiteral("deed")), 70);
}

void TestPgWindow::scriptsReadTheServerAsItIsNow() {
    WindowHarness h;
    h.storeUrl = m_url;
    h.start();
    QTRY_COMPARE(h.items().count(), 3);
    // Changed with no notification and no journal row: only a fresh read
    // of the server finds it.
    pgtest::exec(Db, QStringLiteral("UPDATE tallyroll.items SET value = 77 WHERE name = 'invoice'"));
    WindowCounterCommands commands(*h.window);
    const CommandOutcome got = commands.get(QStringLiteral("invoice"));
    QVERIFY2(got.ok(), qPrintable(got.message));
    QCOMPARE(got.text, QStringLiteral("INV-0077"));
    const CommandOutcome listed = commands.list();
    QVERIFY(listed.ok());
    QCOMPARE(listed.items.size(), 3);
    // A script's raise: the server's arithmetic, the window's rows with it.
    const CommandOutcome raised = commands.step(QStringLiteral("invoice"), StepDirection::Up, false);
    QVERIFY2(raised.ok(), qPrintable(raised.message));
    QCOMPARE(raised.text, QStringLiteral("INV-0078"));
    QCOMPARE(shownValue(h, QStringLiteral("invoice")), 78);
    QCOMPARE(pgtest::scalar(Db, QStringLiteral("SELECT source FROM tallyroll.journal"
                                               " WHERE action = 'raise'"))
                 .toString(),
             QStringLiteral("dbus"));
    // Two items named alike stay two, as on the file.
    QVERIFY(!commands.get(QStringLiteral("act")).ok());
}

void TestPgWindow::serverGoneTurnsRedAndBackClearsIt() {
    WindowHarness h;
    h.storeUrl = m_url;
    h.start();
    QTRY_COMPARE(h.items().count(), 3);
    pgtest::adminConnection(Db).close();
    pgtest::ownServer("crash");

    QTRY_VERIFY_WITH_TIMEOUT(h.window->isRed(), 20000);
    // The list keeps what it showed; the cause in the program's words, with
    // the host, never the driver's English.
    QCOMPARE(h.items().count(), 3);
    const QString cause = serverUnreachable(pgtest::socketDir()).description;
    QVERIFY2(h.list()->accessibleDescription().contains(cause),
             qPrintable(h.list()->accessibleDescription()));
    QVERIFY2(h.list()->toolTip().contains(cause), qPrintable(h.list()->toolTip()));
    QVERIFY(!h.list()->toolTip().contains(QStringLiteral("connection"), Qt::CaseInsensitive));

    h.select(QStringLiteral("invoice"));
    const MainCommands::StepOutcome raised = h.window->commands().stepSelected(StepDirection::Up);
    QVERIFY(!raised.stepped);
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    QCOMPARE(h.fake.errorReporter.calls.at(0).buttons, ErrorButtons::RetryCancel);
    QVERIFY(h.fake.errorReporter.calls.at(0).message.contains(pgtest::socketDir()));
    QCOMPARE(h.fake.errorReporter.calls.at(0).error.description, cause);
    // Cancelled: nothing shown that the server does not hold.
    QCOMPARE(shownValue(h, QStringLiteral("invoice")), 10);

    pgtest::ownServer("restart");
    QTRY_VERIFY_WITH_TIMEOUT(!h.window->isRed(), 30000);
    QVERIFY(h.list()->accessibleDescription().isEmpty());
    QVERIFY(pgtest::adminConnection(Db).open());
    QCOMPARE(serverValue(QStringLiteral("invoice")), 10);
    // And changes work again.
    h.select(QStringLiteral("invoice"));
    QVERIFY(h.window->commands().stepSelected(StepDirection::Up).stepped);
    QCOMPARE(serverValue(QStringLiteral("invoice")), 11);
}

void TestPgWindow::refusedPasswordIsRedWithoutThePassword() {
    WindowHarness h;
    h.storeUrl = pgtest::urlFor(Db).replace(QStringLiteral("user=tallyroll"),
                                            QStringLiteral("user=guarded password=wrong-secret"));
    h.start();
    QTRY_VERIFY_WITH_TIMEOUT(h.window->isRed(), 20000);
    const QString cause = authenticationFailed(pgtest::socketDir(), QStringLiteral("guarded")).description;
    QVERIFY2(h.list()->accessibleDescription().contains(cause),
             qPrintable(h.list()->accessibleDescription()));
    h.editor.answer = [](const NumberItem&) { return testing::accepted(QStringLiteral("x"), 1, {}); };
    h.window->commands().addItem();
    QCOMPARE(h.fake.errorReporter.calls.size(), 1);
    for (const QString& shown : {h.list()->toolTip(), h.list()->accessibleDescription(),
                                 h.fake.errorReporter.calls.at(0).message,
                                 h.fake.errorReporter.calls.at(0).error.description})
        QVERIFY2(!shown.contains(QStringLiteral("wrong-secret")), qPrintable(shown));
    QCOMPARE(h.items().count(), 0);
}

void TestPgWindow::serverThatNeverAnswersStallsNothing() {
    // A socket that takes connections into its queue and never answers:
    // every connection waits for its timeout.
    QTemporaryDir folder(QStringLiteral("/tmp/tallyroll-mute-XXXXXX"));
    QVERIFY(folder.isValid());
    const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = (folder.path() + QStringLiteral("/.s.PGSQL.5432")).toUtf8();
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QVERIFY(::bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::listen(mute, 16) == 0);

    WindowHarness h;
    h.storeUrl = QStringLiteral("host=") + folder.path() +
                 QStringLiteral(" user=tallyroll dbname=") + Db;
    h.start();
    auto* store = dynamic_cast<PgCounterStore*>(&h.window->counterStore());
    QVERIFY(store);
    // The window's event loop turns while the first read still waits.
    bool turned = false;
    bool readWaiting = false;
    QTimer::singleShot(0, h.window.get(), [&] {
        turned = true;
        readWaiting = store->readInFlight();
    });
    QTRY_VERIFY(turned);
    QVERIFY(readWaiting);
    QVERIFY(!h.window->isRed());
    // Given up at last: red, with the cause.
    QTRY_VERIFY_WITH_TIMEOUT(h.window->isRed(), 60000);
    QVERIFY(h.list()->accessibleDescription().contains(
        serverUnreachable(folder.path()).description));
    h.window.reset();
    ::close(mute);
}

void TestPgWindow::retryAfterACutCommitCountsOnce_data() {
    QTest::addColumn<bool>("committed");
    QTest::newRow("cut before the commit reached the server") << false;
    QTest::newRow("cut after the server committed") << true;
}

void TestPgWindow::retryAfterACutCommitCountsOnce() {
    QFETCH(bool, committed);
    QTemporaryDir folder(QStringLiteral("/tmp/tallyroll-cut-XXXXXX"));
    QVERIFY(folder.isValid());
    pgtest::CommitCutProxy proxy(folder.path(), pgtest::socketDir(),
                                 committed ? pgtest::CommitCutProxy::Cut::AfterCommit
                                           : pgtest::CommitCutProxy::Cut::BeforeCommit,
                                 pgtest::CommitCutProxy::At::OneStatementStep);
    WindowHarness h;
    h.storeUrl = QStringLiteral("host=") + folder.path() +
                 QStringLiteral(" user=tallyroll dbname=") + Db;
    // Retry whenever asked.
    for (int i = 0; i < 5; ++i)
        h.fake.errorReporter.answers.push_back(ErrorChoice::Retry);
    h.start();
    QTRY_COMPARE(h.items().count(), 3);
    h.select(QStringLiteral("invoice"));
    const MainCommands::StepOutcome raised = h.window->commands().stepSelected(StepDirection::Up);
    QVERIFY(proxy.cutDone());
    QVERIFY(raised.stepped);
    QCOMPARE(serverValue(QStringLiteral("invoice")), 11);
    QCOMPARE(shownValue(h, QStringLiteral("invoice")), 11);
    QCOMPARE(pgtest::scalar(Db, QStringLiteral("SELECT count(*) FROM tallyroll.journal"
                                               " WHERE action = 'raise'"))
                 .toInt(),
             1);
    // A commit that never reached the server was asked about once.
    if (!committed)
        QVERIFY(!h.fake.errorReporter.calls.isEmpty());
}

QTEST_MAIN(TestPgWindow)
#include "tst_pgwindow.moc"
