#include "fakes/FakeDesktop.h"
#include "desktop/AnyTrayHostWatcher.h"
#include "desktop/StatusNotifierHostWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tally;
using namespace tally::desktop;

namespace {

// A panel's StatusNotifierWatcher, as far as the watcher service asks it.
class PanelWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    bool host = false;
    bool hostRegistered() const { return host; }
    void registerHost() {
        host = true;
        Q_EMIT StatusNotifierHostRegistered();
    }
    void unregisterHost() {
        host = false;
        Q_EMIT StatusNotifierHostUnregistered();
    }

Q_SIGNALS:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
};

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT
    QProcess m_daemon;
    QString m_address;
    int m_connections = 0;

    // A connection of its own to the test's bus, as another process has.
    QDBusConnection connect() {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("c%1").arg(++m_connections));
    }
    // The panel comes up on a connection of its own.
    QDBusConnection startPanel(PanelWatcher& panel) {
        QDBusConnection bus = connect();
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &panel,
                           QDBusConnection::ExportAllProperties |
                               QDBusConnection::ExportAllSignals);
        bus.registerService(WatcherName);
        return bus;
    }
    void stopPanel(QDBusConnection& bus) {
        const QString name = bus.name();
        bus.unregisterService(WatcherName);
        QDBusConnection::disconnectFromBus(name);
    }

    // The system tests' tray host: a watcher with its host, as a panel has.
    void startHost(QProcess& host) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TALLY_SNI_HOST)});
        QVERIFY(host.waitForStarted());
    }
    void stopHost(QProcess& host) {
        host.terminate();
        QVERIFY(host.waitForFinished());
    }
    bool watcherNameTaken() {
        return connect().interface()->isServiceRegistered(WatcherName).value();
    }

private Q_SLOTS:
    // A session bus of the test's own: nothing of the desktop's is asked.
    void initTestCase() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon (package dbus) is needed");
        QTRY_VERIFY(m_daemon.canReadLine());
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(connect().isConnected());
    }
    void cleanupTestCase() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void panelUpBeforeTheProgram() {
        QProcess host;
        startHost(host);
        QTRY_VERIFY_WITH_TIMEOUT(watcherNameTaken(), 10000);
        StatusNotifierHostWatcher watcher(connect());
        QVERIFY(watcher.isHostPresent());
        stopHost(host);
    }

    // The log-in race, then a panel restart: each host that comes up is
    // told, and the one that goes away too.
    void panelLateAndRestarted() {
        StatusNotifierHostWatcher watcher(connect());
        QSignalSpy appeared(&watcher, &TrayHostWatcher::hostAppeared);
        QSignalSpy vanished(&watcher, &TrayHostWatcher::hostVanished);
        QVERIFY(!watcher.isHostPresent());

        QProcess host;
        startHost(host);
        QTRY_COMPARE_WITH_TIMEOUT(appeared.size(), 1, 10000);
        QVERIFY(watcher.isHostPresent());

        stopHost(host);
        QTRY_COMPARE(vanished.size(), 1);
        QVERIFY(!watcher.isHostPresent());

        QProcess again;
        startHost(again);
        QTRY_COMPARE_WITH_TIMEOUT(appeared.size(), 2, 10000);
        QVERIFY(watcher.isHostPresent());
        QCOMPARE(vanished.size(), 1);
        stopHost(again);
    }

    // A watcher is not yet a tray: Qt would take it for none. The host
    // registering with it later is.
    void watcherWithoutHostIsNoTray() {
        StatusNotifierHostWatcher watcher(connect());
        QSignalSpy appeared(&watcher, &TrayHostWatcher::hostAppeared);
        QSignalSpy vanished(&watcher, &TrayHostWatcher::hostVanished);
        PanelWatcher panel;
        QDBusConnection panelBus = startPanel(panel);
        QTest::qWait(200);
        QVERIFY(!watcher.isHostPresent());
        QCOMPARE(appeared.size(), 0);

        panel.registerHost();
        QTRY_COMPARE(appeared.size(), 1);
        QVERIFY(watcher.isHostPresent());
        panel.unregisterHost();
        QTRY_COMPARE(vanished.size(), 1);
        QVERIFY(!watcher.isHostPresent());
        stopPanel(panelBus);
    }

    // D-Bus and XEmbed together: gone only when both are.
    void anyKindOfHost() {
        auto* dbus = new fakes::FakeTrayHost;
        auto* xembed = new fakes::FakeTrayHost;
        AnyTrayHostWatcher any({dbus, xembed});
        QSignalSpy appeared(&any, &TrayHostWatcher::hostAppeared);
        QSignalSpy vanished(&any, &TrayHostWatcher::hostVanished);
        QVERIFY(!any.isHostPresent());
        xembed->setPresent(true);
        dbus->setPresent(true);
        QCOMPARE(appeared.size(), 2);
        QVERIFY(any.isHostPresent());
        dbus->setPresent(false);
        QCOMPARE(vanished.size(), 0);
        QVERIFY(any.isHostPresent());
        xembed->setPresent(false);
        QCOMPARE(vanished.size(), 1);
        QVERIFY(!any.isHostPresent());
    }
};

QTEST_GUILESS_MAIN(TestTrayHost)
#include "tst_trayhost.moc"
