/*
 * Makes unexpected Qt warnings and critical messages fail the running test. Install puts
 * CheckMessage ahead of the previous handler, which still receives every message. A
 * TExpectQtWarning registers a text for its lifetime, counts the messages containing it, and fails
 * if none came. The offscreen platform's known messages pass without failing, and failures raised
 * while no test runs are also counted for FailuresOutsideTests.
 */
#include "QtMessageCheck.h"

#include <QList>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

struct TQtWarningExpectation
{
    QString Text;
    int Count = 0;
};

namespace
{
QtMessageHandler previousHandler = nullptr;
// Counts failures raised while no test is running; FailuresOutsideTests returns it.
std::atomic<int> failuresOutsideTests{0};
// Messages may come from any thread.
std::mutex expectationsLock;
// Shared pointers let a destructor remove its own entry with removeOne and still read its count
// afterwards.
QList<std::shared_ptr<TQtWarningExpectation>> expectations;

// Messages of the offscreen platform that the tests run on: it lacks some window operations that the
// desktops' platforms have, and says so whenever a window with a fixed size is shown or a window is raised.
const char* const OffscreenPlatformMessages[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
};

bool FromTestPlatform(const QString& message)
{
    for (const char* text : OffscreenPlatformMessages) {
        if (message == QLatin1String(text)) {
            return true;
        }
    }
    return false;
}

bool Expected(const QString& message)
{
    const std::lock_guard<std::mutex> lock(expectationsLock);
    for (const auto& expectation : expectations) {
        // A substring match. The first registered expectation that matches takes the count, so
        // with overlapping texts only the earlier one is credited.
        if (message.contains(expectation->Text)) {
            ++expectation->Count;
            return true;
        }
    }
    return false;
}

QString Origin(const QMessageLogContext& context)
{
    QString origin = QString::fromUtf8(context.category ? context.category : "default");
    if (context.file) {
        origin +=
            QStringLiteral(", ") + QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
    }
    return origin;
}

void CheckMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Every message, whatever its type, goes on to the previous handler first, and only then is it
    // checked.
    previousHandler(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg) {
        return;
    }
    if (FromTestPlatform(message) || Expected(message)) {
        return;
    }
    if (!testing::UnitTest::GetInstance()->current_test_info()) {
        ++failuresOutsideTests;
    }
    ADD_FAILURE() << "Qt " << (type == QtWarningMsg ? "warning" : "critical message") << " ("
                  << Origin(context).toStdString() << "): " << message.toStdString();
}
} // namespace

namespace QtMessageCheck
{
void Install()
{
    previousHandler = qInstallMessageHandler(CheckMessage);
}

int FailuresOutsideTests()
{
    return failuresOutsideTests;
}
} // namespace QtMessageCheck

TExpectQtWarning::TExpectQtWarning(QString text) : FState(std::make_shared<TQtWarningExpectation>())
{
    FState->Text = std::move(text);
    const std::lock_guard<std::mutex> lock(expectationsLock);
    expectations.append(FState);
}

TExpectQtWarning::~TExpectQtWarning()
{
    {
        const std::lock_guard<std::mutex> lock(expectationsLock);
        expectations.removeOne(FState);
    }
    // Checked after the entry is removed, so a message arriving during the check cannot add to the
    // count.
    EXPECT_GT(FState->Count, 0) << "no Qt warning containing \"" << FState->Text.toStdString() << "\"";
}

int TExpectQtWarning::Count() const
{
    const std::lock_guard<std::mutex> lock(expectationsLock);
    return FState->Count;
}
