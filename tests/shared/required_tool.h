#pragma once

#include <QStandardPaths>
#include <QtTest>

// A program the project's install step brings and a Qt test needs: without it the test is
// skipped, except where CI is set, where a missing one fails the test: a run that skips what
// it cannot try proves nothing.
#define BRENMOOR_REQUIRE_TOOL(program)                                                   \
    do {                                                                                 \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty()) {         \
            if (qEnvironmentVariableIsSet("CI")) QFAIL(program " is not installed");    \
            QSKIP(program " is not installed");                                         \
        }                                                                                \
    } while (false)
