// What a process of the same user may put in place of a profile file: a FIFO, whose opening would wait for a
// writer, a link to an endless device, or a pattern file larger than any holds. The tool reads none of them,
// never waits, and goes on as its callers do with a file that cannot be read.
#include "AccountLoader.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "GuidInputFormUnit.h"
#include "PatternFile.h"
#include "TimestampWindowTestSupport.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace
{
enum class TPlanted
{
    Fifo,
    EndlessDevice,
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
} // namespace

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
    for (const TPlanted planted : {TPlanted::Fifo, TPlanted::EndlessDevice, TPlanted::OversizedPatternFile}) {
        FMessages.clear();
        Plant(DateRegexFilePath(), planted);
        EXPECT_EQ(Open(QString::fromStdString(FSeeded.NoteGuid)), nullptr) << NameOf(planted);
        EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Could not load notes.")}) << NameOf(planted);
    }
}

TEST(PlantedAccountStore, AnAccountStoreThatIsNoRegularFileLoadsNoAccount)
{
    for (const TPlanted planted : AllPlanted) {
        TestEnvironment::ResetHome();
        Plant(AccountFilePath(), planted);
        auto form = std::make_unique<TGuidInputForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->AccountLoader()->Busy(); }, 30000)) << NameOf(planted);
        EXPECT_EQ(form->EvernoteFinderList->Count(), 0);
        // The window's end joins the load's thread.
        form.reset();
    }
}
