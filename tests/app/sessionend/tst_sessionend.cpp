#include "app/SessionEnd.h"

#include <QApplication>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tally;

class TestSessionEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalEndsTheSessionOnce() {
        int ends = 0;
        int commits = 0;
        SessionEnd watch([&] { ++ends; }, [&] { ++commits; });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        QTRY_COMPARE(ends, 1);
        QTest::qWait(20);
        QCOMPARE(ends, 1);
        QCOMPARE(commits, 0);
    }

    // Signals arrive while the GUI thread is busy, as many as the sender
    // likes, and each one interrupts whatever that thread was doing: the
    // handler must neither wait for the thread it interrupted to drain the
    // pipe nor change the errno that thread is about to read. Run in a child
    // so that a handler stuck in write() shows as a failure, not a hung test.
    void burstOfSignalsNeitherBlocksNorTouchesErrno() {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SessionEnd watch([] {}, [] {});
            // Far more one-byte writes than the pipe holds (each costs the
            // socket buffer several hundred bytes); nothing drains it.
            for (int i = 0; i < 50000; ++i)
                ::raise(SIGHUP);
            errno = EDOM;
            ::raise(SIGHUP); // its write finds the pipe full
            ::_exit(errno == EDOM ? 0 : 2);
        }
        int status = 0;
        pid_t done = 0;
        // Generous: a working handler finishes in well under a second.
        for (int waited = 0; waited < 600 && done == 0; ++waited) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0)
                QTest::qSleep(100);
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            QFAIL("the signal handler blocked on a full pipe");
        }
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
