#include "ApplicationObject.h"
#include "EnTimestampConst.h"
#include "FakeCompleteNote.h"
#include "IniFile.h"
#include "PickerValues.h"
#include "TimestampWindowTestSupport.h"

#include <QFile>
#include <QTest>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace
{
using evernote::edam::Data;
using evernote::edam::Note;
using evernote::edam::Resource;

// 2021-04-16 01:42:52 UTC, 03:42:52 in Berlin.
constexpr std::int64_t Created = 1618537372000LL;
// 2021-04-16 02:26:40 UTC, 04:26:40 in Berlin.
constexpr std::int64_t Updated = 1618540000000LL;

Resource RecognitionResource(const std::string& fileName, const std::string& text)
{
    Resource resource;
    resource.__set_guid("r-" + fileName);
    resource.attributes.__set_fileName(fileName);
    resource.__isset.attributes = true;
    Data recognition;
    recognition.__set_body(text);
    resource.__set_recognition(recognition);
    return resource;
}

Note SimpleNote(const std::string& guid, std::int64_t created = Created, std::int64_t updated = Updated)
{
    Note note;
    note.__set_guid(guid);
    note.__set_title("Receipts of April");
    note.__set_content("<en-note/>");
    note.__set_created(created);
    note.__set_updated(updated);
    note.__set_resources({RecognitionResource("a.png", "<t>2021/04/01</t><t>08:15:30</t>"),
                          RecognitionResource("b.png", "<t>2021/04/03</t><t>19:45</t>")});
    return note;
}

TDateTime PickerValue(const QDateEdit* date, const QTimeEdit* time)
{
    return CombineDateTime(PickerDate(date), PickerTime(time));
}

void SelectRow(QTreeWidget* list, int row)
{
    list->setCurrentItem(list->topLevelItem(row));
}

// The bytes of an updateNote reply that carries no note.
std::string EmptyUpdateNoteReply()
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    apache::thrift::protocol::TBinaryProtocol protocol(buffer);
    protocol.writeMessageBegin("updateNote", apache::thrift::protocol::T_REPLY, 0);
    protocol.writeStructBegin("updateNote_result");
    protocol.writeFieldStop();
    protocol.writeStructEnd();
    protocol.writeMessageEnd();
    return buffer->getBufferAsString();
}

class SetTimestampForm : public TimestampWindowTest
{
protected:
    void SetUp() override
    {
        TimestampWindowTest::SetUp();
        FService.AddNote(FSeeded.UserId, SimpleNote("simple-note"));
    }
};
} // namespace

TEST_F(SetTimestampForm, LoadsTheNoteIntoPickersAndLists)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_TRUE(FMessages.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Receipts of April"));
    EXPECT_TRUE(window->objectName().startsWith(QStringLiteral("SetTimestampForm2")));
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 16, 3, 42, 52, 0));
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 16, 4, 26, 40, 0));
    // Fetched without content, with recognition data.
    EXPECT_FALSE(window->Note()->__isset.content);
    EXPECT_EQ(ui->RecognitionDateListView->topLevelItemCount(), 2);
    EXPECT_EQ(ui->RecognitionDateListView->topLevelItem(0)->text(2), QStringLiteral("b.png"));
    EXPECT_EQ(ui->RecognitionTimeListView->topLevelItemCount(), 3);
    EXPECT_EQ(ui->RecognitionTimeListView->topLevelItem(0)->text(1), QStringLiteral("19:45:00"));
    EXPECT_FALSE(ui->UpdatedNullCheckBox->isChecked());
    EXPECT_TRUE(ui->UpdateDatePicker->isEnabled());
    EXPECT_FALSE(ui->PastDateOnlyCheckBox->isChecked());
}

TEST_F(SetTimestampForm, SettingsDecideTheCheckBoxesWhateverTheTimes)
{
    FService.AddNote(FSeeded.UserId, SimpleNote("equal-times", Created, Created));
    TSetTimestampForm* equal = Open(QStringLiteral("equal-times"));
    ASSERT_NE(equal, nullptr);
    EXPECT_FALSE(TFormControls(equal).UpdatedNullCheckBox->isChecked());

    TIniFile settings(SettingsFilePath());
    settings.WriteBool(QStringLiteral("Etc"), QStringLiteral("AlwaysCreatedEqUpdated"), true);
    settings.WriteBool(QStringLiteral("Etc"), QStringLiteral("PastDateOnly"), true);
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_TRUE(ui->UpdatedNullCheckBox->isChecked());
    EXPECT_TRUE(ui->PastDateOnlyCheckBox->isChecked());
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->UpdateDateTimeLabel, ui->UpdateDatePicker, ui->UpdateTimePicker,
                                         ui->SetUpdateDateButton, ui->SetUpdateTimeButton})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    ui->UpdatedNullCheckBox->click();
    EXPECT_TRUE(ui->UpdateTimePicker->isEnabled());
    EXPECT_TRUE(ui->SetUpdateDateButton->isEnabled());
}

TEST_F(SetTimestampForm, SetButtonsCopyOnlyTheirPartOfTheSelectedCandidate)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    const TDateTime createdBefore = PickerValue(ui->CreateDatePicker, ui->CreateTimePicker);
    const TDateTime updatedBefore = PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker);

    // No row selected: nothing changes.
    for (QPushButton* button :
         {ui->SetCreateDateButton, ui->SetCreateTimeButton, ui->SetUpdateDateButton, ui->SetUpdateTimeButton})
        button->click();
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), createdBefore);
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), updatedBefore);

    SelectRow(ui->RecognitionDateListView, 1); // 2021-04-01
    SelectRow(ui->RecognitionTimeListView, 0); // 19:45:00
    ui->SetCreateDateButton->click();
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 3, 42, 52, 0));
    ui->SetUpdateTimeButton->click();
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 16, 19, 45, 0, 0));
    ui->SetCreateTimeButton->click();
    ui->SetUpdateDateButton->click();
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
}

TEST_F(SetTimestampForm, EmptyListsLeaveThePickers)
{
    Note note = SimpleNote("no-resources");
    note.__isset.resources = false;
    note.resources.clear();
    FService.AddNote(FSeeded.UserId, note);
    TSetTimestampForm* window = Open(QStringLiteral("no-resources"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_EQ(ui->RecognitionDateListView->topLevelItemCount(), 0);
    ui->SetCreateDateButton->click();
    ui->SetCreateTimeButton->click();
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 16, 3, 42, 52, 0));
}

TEST_F(SetTimestampForm, DoubleClickSetsTheCreatedPartOnlyWhileCreatedEqualsUpdated)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    QTreeWidget* dates = ui->RecognitionDateListView;
    QTreeWidget* times = ui->RecognitionTimeListView;
    const auto doubleClick = [](QTreeWidget* list, int row) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    const TDateTime createdBefore = PickerValue(ui->CreateDatePicker, ui->CreateTimePicker);
    const TDateTime updatedBefore = PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker);
    doubleClick(dates, 1);
    doubleClick(times, 0);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), createdBefore);

    ui->UpdatedNullCheckBox->setChecked(true);
    doubleClick(dates, 1);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 3, 42, 52, 0));
    doubleClick(times, 0);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), updatedBefore);
}

TEST_F(SetTimestampForm, SaveWritesWholeSecondsAndClosesTheWindow)
{
    FService.AddNote(FSeeded.UserId, SimpleNote("early-note", 1500, Updated + 999));
    QPointer<TSetTimestampForm> window = Open(QStringLiteral("early-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(1970, 1, 1, 1, 0, 1, 0));
    ui->SaveButton->click();
    ProcessDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(FMessages.empty());
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->created, 1000);
    EXPECT_EQ(sent->updated, Updated);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("early-note")), nullptr);
}

TEST_F(SetTimestampForm, SaveWithCreatedEqualsUpdatedWritesTheCreatedTimeTwice)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    SetPickerTime(ui->CreateTimePicker, EncodeTime(10, 11, 12, 0));
    ui->UpdatedNullCheckBox->setChecked(true);
    // Enter in a picker saves: Save is the default button.
    ui->CreateTimePicker->setFocus();
    QTest::keyClick(ui->CreateTimePicker, Qt::Key_Return);
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    // 2021-04-16 10:11:12 in Berlin is 08:11:12 UTC.
    EXPECT_EQ(sent->created, 1618560672000LL);
    EXPECT_EQ(sent->updated, 1618560672000LL);
}

TEST_F(SetTimestampForm, NonexistentLocalTimeIsAnErrorAndNothingIsSent)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    // Berlin skips 02:00 to 03:00 on 2021-03-28.
    SetPickerDate(ui->CreateDatePicker, EncodeDate(2021, 3, 28));
    SetPickerTime(ui->CreateTimePicker, EncodeTime(2, 30, 0, 0));
    ui->SaveButton->click();
    ProcessDeletes();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);
    EXPECT_FALSE(FMessages[0].Msg.isEmpty());
    EXPECT_FALSE(FService.LastUpdatedNote().has_value());
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), window);
    EXPECT_TRUE(ui->SaveButton->isEnabled());
}

TEST_F(SetTimestampForm, LocalTimeThatOccursTwiceSavesAsStandardTime)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    // Berlin passes 02:00 to 03:00 twice on 2021-10-31; standard time is UTC+1.
    SetPickerDate(controls.CreateDatePicker, EncodeDate(2021, 10, 31));
    SetPickerTime(controls.CreateTimePicker, EncodeTime(2, 30, 0, 0));
    controls.UpdatedNullCheckBox->setChecked(true);
    controls.SaveButton->click();
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->created, 1635643800000LL);
}

TEST_F(SetTimestampForm, SaveFailuresKeepTheWindowOpen)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;

    FService.SetFailure(FakeFailure::Http500);
    ui->SaveButton->click();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);

    FService.SetGarbage(EmptyUpdateNoteReply());
    FService.SetFailure(FakeFailure::Garbage);
    ui->SaveButton->click();
    ASSERT_EQ(FMessages.size(), 2u);
    EXPECT_EQ(FMessages[1].Msg, QStringLiteral("Failed to save the note."));
    EXPECT_EQ(FMessages[1].DlgType, TMsgDlgType::mtInformation);
    EXPECT_EQ(FMessages[1].Buttons, mbOK);

    ProcessDeletes();
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), window);
    EXPECT_TRUE(ui->SaveButton->isEnabled());

    FService.SetFailure(FakeFailure::None);
    ui->SaveButton->click();
    EXPECT_TRUE(FService.LastUpdatedNote().has_value());
}

TEST_F(SetTimestampForm, LoadFailuresShowOneMessageAndCloseTheWindow)
{
    const auto expectFailure = [this](const QString& guid, const char* what) {
        FMessages.clear();
        EXPECT_EQ(Open(guid), nullptr) << what;
        ASSERT_EQ(FMessages.size(), 1u) << what;
        EXPECT_EQ(FMessages[0].Msg, QStringLiteral("Could not load notes.")) << what;
        EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtInformation) << what;
        EXPECT_EQ(FMessages[0].Buttons, mbOK) << what;
    };
    expectFailure(QStringLiteral("unknown-note"), "unknown GUID");

    FService.SetFailure(FakeFailure::Http500);
    expectFailure(QStringLiteral("simple-note"), "service failure");
    FService.SetFailure(FakeFailure::None);

    QFile patterns(DateRegexFilePath());
    ASSERT_TRUE(patterns.open(QIODevice::WriteOnly));
    patterns.write("(20\\d\\d");
    patterns.close();
    expectFailure(QStringLiteral("simple-note"), "invalid pattern");
    patterns.remove();

    Note note = SimpleNote("no-attributes");
    note.resources[1].__isset.attributes = false;
    FService.AddNote(FSeeded.UserId, note);
    expectFailure(QStringLiteral("no-attributes"), "recognition without attributes");
}

TEST_F(SetTimestampForm, NothingOpensWithoutConnectionOrGuid)
{
    OpenNoteTimestampWindow(nullptr, QStringLiteral("simple-note"));
    OpenNoteTimestampWindow(FFinder, QString());
    EXPECT_TRUE(FMessages.empty());
    EXPECT_EQ(FindOpenTimestampWindow(nullptr, QStringLiteral("simple-note")), nullptr);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QString()), nullptr);
}

TEST_F(SetTimestampForm, WindowsAreFoundByConnectionAndExactGuid)
{
    FService.AddNote(FSeeded.UserId, SimpleNote("SIMPLE-NOTE"));
    TSetTimestampForm* first = Open(QStringLiteral("simple-note"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), first);
    // Another letter case is another note: a second window.
    TSetTimestampForm* second = Open(QStringLiteral("SIMPLE-NOTE"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->objectName(), QStringLiteral("SetTimestampForm"));
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), first);
    // The same note through another connection is not the same window.
    const std::shared_ptr<TEvernoteFinder> other = MakeFinder();
    EXPECT_EQ(FindOpenTimestampWindow(other.get(), QStringLiteral("simple-note")), nullptr);
    // Esc closes a window like Cancel.
    QTest::keyClick(first, Qt::Key_Escape);
    ProcessDeletes();
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), nullptr);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("SIMPLE-NOTE")), second);
}

TEST_F(SetTimestampForm, WindowsStillOpenAreDeletedWhenTheApplicationQuits)
{
    FService.AddNote(FSeeded.UserId, SimpleNote("SIMPLE-NOTE"));
    const QPointer<TSetTimestampForm> first = Open(QStringLiteral("simple-note"));
    const QPointer<TSetTimestampForm> second = Open(QStringLiteral("SIMPLE-NOTE"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // What the application's event loop emits as it ends.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(SetTimestampForm, WindowKeepsItsConnectionAfterTheAccountListDropsIt)
{
    std::shared_ptr<TEvernoteFinder> listed = MakeFinder();
    const std::weak_ptr<TEvernoteFinder> watch = listed;
    QPointer<TSetTimestampForm> window = Open(QStringLiteral("simple-note"), listed);
    ASSERT_NE(window, nullptr);
    // The account list is reloaded: its reference goes.
    listed.reset();
    ASSERT_FALSE(watch.expired());
    TFormControls(window).SaveButton->click();
    ProcessDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(FService.LastUpdatedNote().has_value());
    // Closing the window released the last reference.
    EXPECT_TRUE(watch.expired());
}

TEST_F(SetTimestampForm, SaveSendsTheNoteBackAsFetchedExceptItsTimes)
{
    FService.AddNote(FSeeded.UserId, CompleteNote("complete-note"));
    // What a fetch with the window's flags returns, fetched apart from the window.
    Note expected = *FFinder->GetNote(QStringLiteral("complete-note"), false, false, true, true);
    ASSERT_TRUE(expected.resources[0].recognition.__isset.body);
    TSetTimestampForm* window = Open(QStringLiteral("complete-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    SetPickerDate(ui->CreateDatePicker, EncodeDate(2020, 1, 2));
    SetPickerTime(ui->CreateTimePicker, EncodeTime(3, 4, 5, 0));
    SetPickerDate(ui->UpdateDatePicker, EncodeDate(2020, 7, 8));
    SetPickerTime(ui->UpdateTimePicker, EncodeTime(9, 10, 11, 0));
    ui->SaveButton->click();

    expected.__set_created(1577930645000LL); // 2020-01-02 03:04:05 CET
    expected.__set_updated(1594192211000LL); // 2020-07-08 09:10:11 CEST
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(*sent == expected);
}

TEST_F(SetTimestampForm, OpensCentredOnTheMainWindowWithAFixedSize)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 900, 700);
    mainWindow.show();
    SetApplicationMainForm(&mainWindow);
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    SetApplicationMainForm(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry().center(), mainWindow.geometry().center());
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_GE(window->width(), 691);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->parentWidget(), nullptr);
}
