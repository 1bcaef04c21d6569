// What a process of the same user may put in place of a profile file: a FIFO, whose opening would wait for a
// writer, a link to an endless device, a folder, or a pattern file larger than any holds. The tool reads none
// of them, never waits, and goes on as its callers do with a file that cannot be read.
#include "AccountLoader.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "GuidInputFormUnit.h"
#include "PatternFile.h"
#include "TestHelpers.h"
#include "TimestampWindowTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class TPlanted
{
    Fifo,
    EndlessDevice,
    Folder,
    OversizedPatternFile
};

const TPlanted AllPlanted[] = {TPlanted::Fifo, TPlanted::EndlessDevice};

const char* NameOf(TPlanted planted)
{
    switch (planted) {
    case TPlanted::Fifo:
        return "FIFO";
    case TPlanted::EndlessDevice:
        return "link to /dev/zero";
    case TPlanted::Folder:
        return "folder";
    case TPlanted::OversizedPatternFile:
        return "pattern file over the cap";
    }
    return "";
}

void Plant(const QString& path, TPlanted planted)
{
    QFile::remove(path);
    switch (planted) {
    case TPlanted::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case TPlanted::EndlessDevice:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case TPlanted::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case TPlanted::OversizedPatternFile: {
        // Blank lines only: read, it would be a file without patterns, not an error.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(PatternFileCap + 1, '\n')), PatternFileCap + 1);
        break;
    }
    }
}

using PlantedProfileFileTest = TimestampWindowTest;

// Runs the call on a thread of its own and gives its result; should the call wait on a FIFO longer than any
// read may take, the test fails and a writer that comes and goes releases it.
template <typename F> auto WithoutWaitingOn(const QString& fifo, F call)
{
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::milliseconds(TestWaitMs)) != std::future_status::ready) {
        ADD_FAILURE() << "waits on " << fifo.toStdString();
        ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
    }
    return result.get();
}
} // namespace

// A missing profile file is seeded from a file of the same name beside the executable; whatever is not a
// regular file there is no seed.
TEST(PlantedSeed, ASeedThatIsNoRegularFileIsNoSeed)
{
    // An extension of this process's own, so that parallel test runs do not see the seed.
    const QString ext = QStringLiteral(".planted%1.txt").arg(::getpid());
    const QString seed = QCoreApplication::applicationDirPath() + QStringLiteral("/Tempril") + ext;
    for (const TPlanted planted : AllPlanted) {
        TestEnvironment::ResetHome();
        Plant(seed, planted);
        const QString path = WithoutWaitingOn(seed, [&ext] { return ProfileFilePath(ext); });
        EXPECT_FALSE(QFileInfo::exists(path)) << NameOf(planted);
    }
    QFile::remove(seed);
}

TEST_F(PlantedProfileFileTest, ASettingsFileThatIsNoRegularFileReadsAsDefaults)
{
    for (const TPlanted planted : AllPlanted) {
        Plant(SettingsFilePath(), planted);
        TSetTimestampForm* window = Open(QString::fromStdString(FSeeded.NoteGuid));
        ASSERT_NE(window, nullptr) << NameOf(planted);
        const TFormControls controls(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Receipt of 2021/03/14")) << NameOf(planted);
        EXPECT_FALSE(controls.PastDateOnlyCheckBox->isChecked());
        EXPECT_FALSE(controls.UpdatedNullCheckBox->isChecked());
        EXPECT_TRUE(MessageTexts().isEmpty()) << NameOf(planted);
        delete window;
        ProcessDeletes();
    }
}

TEST_F(PlantedProfileFileTest, APlantedPatternFileFailsTheLoadAsAnUnreadableOne)
{
    for (const TPlanted planted :
         {TPlanted::Fifo, TPlanted::EndlessDevice, TPlanted::Folder, TPlanted::OversizedPatternFile}) {
        FMessages.clear();
        QDir().rmdir(DateRegexFilePath());
        Plant(DateRegexFilePath(), planted);
        EXPECT_EQ(Open(QString::fromStdString(FSeeded.NoteGuid)), nullptr) << NameOf(planted);
        const QString reason = planted == TPlanted::OversizedPatternFile
                                   ? QStringLiteral("larger than %1 bytes").arg(PatternFileCap)
                                   : QStringLiteral("not a regular file");
        EXPECT_EQ(MessageTexts().join(QLatin1Char('|')).toStdString(),
                  (QStringLiteral("Could not load notes.\r\nCannot read \"") + DateRegexFilePath() +
                   QStringLiteral("\": ") + reason)
                      .toStdString())
            << NameOf(planted);
    }
}

TEST(PlantedAccountStore, AnAccountStoreThatIsNoRegularFileLoadsNoAccount)
{
    for (const TPlanted planted : AllPlanted) {
        TestEnvironment::ResetHome();
        Plant(AccountFilePath(), planted);
        auto form = std::make_unique<TGuidInputForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->AccountLoader()->Busy(); }, TestWaitMs)) << NameOf(planted);
        EXPECT_EQ(form->EvernoteFinderList->Count(), 0);
        // The window's end joins the load's thread.
        form.reset();
    }
}
