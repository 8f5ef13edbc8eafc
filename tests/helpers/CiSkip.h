#pragma once

// A test that cannot run here (a missing tool or right) skips on a
// developer's machine but fails when CI is set: a CI run that silently skips
// proves nothing.

#include <QTest>

#define TALLY_SKIP_UNLESS_CI(reason)                                                               \
    do {                                                                                           \
        if (!qEnvironmentVariableIsEmpty("CI"))                                                    \
            QFAIL(qPrintable(QStringLiteral("cannot run under CI: ") + (reason)));                 \
        QSKIP(qPrintable(reason));                                                                 \
    } while (false)
