/*
 * Tests TRuntimeLibrary, which loads a shared library by file name, resolves functions into typed
 * pointers and reports through Finish whether everything resolved. A failure is written once to
 * standard error, handed once to the handler set with SetRuntimeLibraryFailureHandler, and kept
 * per file name for RecordedRuntimeLibraryFailure. StandardErrorOf captures that output by
 * pointing descriptor 2 at a temporary file around a body. HandledFailures collects the handler's
 * texts for as long as it lives.
 */
#include "RuntimeLibrary.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <unistd.h>

namespace
{
// What a body writes to standard error.
QString StandardErrorOf(const std::function<void()>& body)
{
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    std::fflush(stderr);
    // stderr is flushed before and after the switch so buffered output lands on the right side of
    // it; the saved descriptor puts the real stream back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(capture.fileName());
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    return QString::fromLocal8Bit(written.readAll());
}

// Failures handed to the handler while the object lives.
class HandledFailures
{
public:
    HandledFailures()
    {
        SetRuntimeLibraryFailureHandler(
            [this](const TRuntimeLibraryFailure& failure) { Texts.push_back(failure.Text()); });
    }
    // The handler is reset to empty so later failures do not call into a destroyed object.
    ~HandledFailures() { SetRuntimeLibraryFailureHandler({}); }
    HandledFailures(const HandledFailures&) = delete;
    HandledFailures& operator=(const HandledFailures&) = delete;

    std::vector<QString> Texts;
};

struct FailureCase
{
    const char* Name;
    const char* FileName;
    const char* Function;
    const char* Expected;
};

class RuntimeLibraryFailureTest : public testing::TestWithParam<FailureCase>
{
};

// The second expected text stops at the colon because only the prefix is compared; the loader's
// own reason follows it.
const FailureCase FailureCases[] = {
    {"Missing", "libtempril-absent.so.1", "tempril_function",
     "The library libtempril-absent.so.1 could not be loaded: libtempril-absent.so.1: cannot open shared object file: "
     "No such file or directory"},
    {"LacksAFunction", "libm.so.6", "tempril_absent_function",
     "The library libm.so.6 lacks the function tempril_absent_function: "},
};
} // namespace

// The library is named with the loader's own reason, on standard error and to the handler, once.
TEST_P(RuntimeLibraryFailureTest, IsNamedWithTheLoadersReason)
{
    const FailureCase& item = GetParam();
    HandledFailures handled;
    bool usable = true;
    const QString said = StandardErrorOf([&] {
        TRuntimeLibrary library(item.FileName);
        void (*function)() = nullptr;
        library.Resolve(item.Function, function);
        EXPECT_EQ(function, nullptr);
        usable = library.Finish();
        // Error must equal the text the handler received, and it is read inside the body while the
        // library object still exists.
        EXPECT_EQ(library.Error(), handled.Texts.empty() ? QString() : handled.Texts.front());
    });
    EXPECT_FALSE(usable);
    ASSERT_EQ(handled.Texts.size(), 1u);
    const QString text = handled.Texts.front();
    EXPECT_TRUE(text.startsWith(QLatin1String(item.Expected))) << text.toStdString();
    // Standard error holds that same text with a single newline, so it was printed exactly once.
    EXPECT_EQ(said, text + QLatin1Char('\n'));
    const auto recorded = RecordedRuntimeLibraryFailure(QLatin1String(item.FileName));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->Text(), text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeLibraryFailureTest, testing::ValuesIn(FailureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(RuntimeLibraryTest, ALackingFunctionIsToldByTheLoadersReason)
{
    TRuntimeLibrary library("libm.so.6");
    void (*function)() = nullptr;
    library.Resolve("tempril_other_absent_function", function);
    EXPECT_TRUE(library.Error().endsWith(QStringLiteral(": undefined symbol: tempril_other_absent_function")))
        << library.Error().toStdString();
}

TEST(RuntimeLibraryTest, OnlyTheFirstFailureOfALibraryIsSaidAndKept)
{
    HandledFailures handled;
    const QString said = StandardErrorOf([] {
        for (const char* function : {"tempril_first", "tempril_second"}) {
            // Each pass makes a new object for the same missing library, yet only the first
            // failure is printed, handed on and recorded.
            TRuntimeLibrary library("libtempril-twice.so.2");
            void (*resolved)() = nullptr;
            library.Resolve(function, resolved);
            library.Finish();
        }
    });
    ASSERT_EQ(handled.Texts.size(), 1u);
    EXPECT_EQ(said, handled.Texts.front() + QLatin1Char('\n'));
    EXPECT_EQ(RecordedRuntimeLibraryFailure(QStringLiteral("libtempril-twice.so.2"))->Text(), handled.Texts.front());
}

TEST(RuntimeLibraryTest, ALibraryWithEveryFunctionIsUsableAndNothingIsSaid)
{
    HandledFailures handled;
    double (*cosine)(double) = nullptr;
    bool usable = false;
    const QString said = StandardErrorOf([&] {
        TRuntimeLibrary library("libm.so.6");
        library.Resolve("cos", cosine);
        usable = library.Finish();
        EXPECT_EQ(library.Error(), QString());
    });
    EXPECT_TRUE(usable);
    ASSERT_NE(cosine, nullptr);
    // cos(0) is exactly 1, which shows the resolved pointer calls the real function.
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(said, QString());
    EXPECT_TRUE(handled.Texts.empty());
}
