/*
 * Checks single-instance locking across processes, using the helper program whose path arrives as
 * INSTANCE_CLAIMER. claimOnce runs the helper to its exit and returns the word it printed.
 * startHolder starts a helper that keeps its claim, reads its output until "claimed" appears, and
 * stores that output as a QProcess property for the caller. killHard ends holders with SIGKILL, so
 * the claim can only be freed by the process dying, not by cleanup code. The tests cover refusal
 * while a holder lives, the scope of a claim per GUID, where the lock file lives and its
 * permissions, release on death even when a child survives, and repeated claims within one
 * process.
 */
#include "AppInfo.h"
#include "desktop/LockFileInstanceGuard.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

using tally::desktop::LockFileInstanceGuard;

namespace {
const QString Guid = QString::fromUtf8(tally::appinfo::Guid);

// Runs the claimer to its end and gives its answer.
QString claimOnce(const QString& guid) {
    QProcess p;
    p.start(QStringLiteral(INSTANCE_CLAIMER), {guid});
    // Ten-second limit; a hang comes back as the word "timeout", so the comparison fails with a
    // readable value.
    if (!p.waitForFinished(10000))
        return QStringLiteral("timeout");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Starts a claimer that holds its claim; waits until it has answered.
bool startHolder(QProcess& p, const QStringList& extra = {}) {
    p.start(QStringLiteral(INSTANCE_CLAIMER), QStringList{Guid, QStringLiteral("hold")} + extra);
    if (!p.waitForStarted(10000))
        return false;
    QByteArray out;
    // Output may arrive in pieces, so reading continues until "claimed" appears or a ten-second
    // wait times out.
    while (!out.contains("claimed") && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    p.setProperty("output", out);
    return out.contains("claimed") && !out.contains("refused");
}

void killHard(QProcess& p) {
    p.kill(); // SIGKILL: no destructor, no cleanup
    p.waitForFinished(10000);
}
} // namespace

class TestInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefusedUntilTheFirstDies() {
        QProcess first;
        QVERIFY(startHolder(first));

        QCOMPARE(claimOnce(Guid), QStringLiteral("refused"));
        LockFileInstanceGuard inProcess;
        QVERIFY(!inProcess.claimInstance(Guid));
        // Another program's GUID is not blocked.
        QCOMPARE(claimOnce(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
                 QStringLiteral("claimed"));

        // The claim is a file in the user's private runtime folder.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString lock = inProcess.lockFilePath(Guid);
        QCOMPARE(QFileInfo(lock).absolutePath(), QFileInfo(runtime).absoluteFilePath());
        QVERIFY(QFileInfo::exists(lock));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &st), 0);
        // No group or other permission bits are set: the lock file is private to its user.
        QCOMPARE(st.st_mode & 0077, mode_t(0));

        killHard(first);
        QCOMPARE(claimOnce(Guid), QStringLiteral("claimed"));
    }

    void claimDiesWithTheProcessNotItsChildren() {
        QProcess first;
        QVERIFY(startHolder(first, {QStringLiteral("spawn")}));
        const QByteArray out = first.property("output").toByteArray();
        const qsizetype at = out.indexOf("child ");
        QVERIFY(at >= 0);
        // The pid sits between "child " (6 characters) and the newline the helper prints after it.
        const qint64 childPid = out.mid(at + 6, out.indexOf('\n', at) - at - 6).toLongLong();
        QVERIFY(childPid > 0);

        killHard(first);
        const QString answer = claimOnce(Guid);
        ::kill(pid_t(childPid), SIGKILL);
        QCOMPARE(answer, QStringLiteral("claimed"));
    }

    void oneProcessKeepsItsClaim() {
        LockFileInstanceGuard guard;
        QVERIFY(guard.claimInstance(Guid));
        // Claiming a second time in the same process still succeeds.
        QVERIFY(guard.claimInstance(Guid));
        QCOMPARE(claimOnce(Guid), QStringLiteral("refused"));
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
