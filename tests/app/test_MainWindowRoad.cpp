#include "GuidInputFormUnit.h"
#include "TimestampWindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace
{
// The first road end to end: a link pasted into the main window finds its connected account and opens the
// note's timestamp window, or brings an open one to the front.
class MainWindowRoad : public TimestampWindowTest
{
protected:
    void SetUp() override
    {
        TimestampWindowTest::SetUp();
        FForm = std::make_unique<TGuidInputForm>();
        FForm->EvernoteFinderList->Add(FFinder);
    }

    void TearDown() override
    {
        FForm.reset();
        TimestampWindowTest::TearDown();
    }

    QString Link(const std::string& guid) const
    {
        return QStringLiteral("https://www.evernote.com/shard/s1/nl/%1/%2/")
            .arg(FSeeded.UserId)
            .arg(QString::fromStdString(guid));
    }

    void PasteAndOpen(const QString& link)
    {
        QGuiApplication::clipboard()->setText(link);
        FForm->PasteOpenButtonClick();
        ProcessDeletes();
    }

    static QList<TSetTimestampForm*> OpenWindows()
    {
        QList<TSetTimestampForm*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TSetTimestampForm*>(widget); window && window->isVisible()) {
                windows.append(window);
            }
        }
        return windows;
    }

    std::unique_ptr<TGuidInputForm> FForm;
};
} // namespace

TEST_F(MainWindowRoad, PastedLinkOpensTheNoteOnceAndAnotherLetterCaseOpensASecondWindow)
{
    PasteAndOpen(Link(FSeeded.NoteGuid));
    const QList<TSetTimestampForm*> first = OpenWindows();
    ASSERT_EQ(first.size(), 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
    FWindows.append(first.front());
    EXPECT_EQ(first.front()->NoteGuid(), QString::fromStdString(FSeeded.NoteGuid));
    EXPECT_EQ(first.front()->EvernoteFinder(), FFinder.get());

    PasteAndOpen(Link(FSeeded.NoteGuid));
    EXPECT_EQ(OpenWindows(), first);

    // The service does not know the upper-case GUID: a second window opens, reports, and closes again.
    PasteAndOpen(Link(QString::fromStdString(FSeeded.NoteGuid).toUpper().toStdString()));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Could not load notes.")});
    EXPECT_EQ(OpenWindows(), first);
}
