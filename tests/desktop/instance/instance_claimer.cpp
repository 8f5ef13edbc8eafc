// instance_claimer <guid> [hold] [spawn]
// Claims the single instance for <guid> and prints "claimed" or "refused"
// (exit code 0 or 1). With "hold" it keeps the claim until killed; with
// "spawn" it first starts a long-lived child program and prints its pid.
#include "desktop/LockFileInstanceGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    tally::desktop::LockFileInstanceGuard guard;
    if (!guard.claimInstance(args.at(0))) {
        std::puts("refused");
        return 1;
    }
    if (args.contains(QStringLiteral("spawn"))) {
        qint64 pid = 0;
        if (!QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, {}, &pid))
            return 3;
        std::printf("child %lld\n", static_cast<long long>(pid));
    }
    std::puts("claimed");
    std::fflush(stdout);
    if (args.contains(QStringLiteral("hold"))) {
        for (;;)
            ::pause();
    }
    return 0;
}
