/*
 * Checks the Qt message handler installed for tests. Warnings and critical messages become
 * nonfatal gtest failures that carry the message text, the category name and the source file,
 * while debug and info messages pass. TExpectQtWarning absorbs matching warnings only while it
 * lives and counts them; it fails if none arrived.
 */
#include "QtMessageCheck.h"

#include <QLoggingCategory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
Q_LOGGING_CATEGORY(testCategory, "tempril.test")
}

TEST(QtMessageCheck, WarningsAndCriticalMessagesFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(qWarning("something went wrong"), "something went wrong");
    EXPECT_NONFATAL_FAILURE(qCritical("something went badly wrong"), "something went badly wrong");
    EXPECT_NONFATAL_FAILURE(qCWarning(testCategory, "in a category"), "tempril.test");
    // Our messages say where they come from.
    EXPECT_NONFATAL_FAILURE(qWarning("located"), "test_QtMessageCheck.cpp");
}

TEST(QtMessageCheck, DebugAndInformationMessagesPass)
{
    qDebug("a debug message");
    qInfo("an information message");
}

TEST(QtMessageCheck, AnExpectedWarningPassesAndMustArrive)
{
    {
        const TExpectQtWarning expected(QStringLiteral("went wrong"));
        qWarning("something went wrong, as the test wanted");
        EXPECT_EQ(expected.Count(), 1);
        // Only warnings containing the expected text are absorbed; any other warning still fails,
        // even while the expectation lives.
        EXPECT_NONFATAL_FAILURE(qWarning("another warning"), "another warning");
    }
    EXPECT_NONFATAL_FAILURE(qWarning("something went wrong, after the expectation ended"), "went wrong");
    // A temporary is destroyed at once with nothing printed, so it reports its own failure naming
    // the expected text.
    EXPECT_NONFATAL_FAILURE(TExpectQtWarning(QStringLiteral("never printed")), "never printed");
}
