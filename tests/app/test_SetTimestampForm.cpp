/*
 * Tests for the note timestamp window, run against a fake note service seeded with notes whose
 * resources carry recognition text. Each test opens a window for a GUID through Open, reaches its
 * pickers, lists, check boxes and buttons through TFormControls, drives them with clicks, keys or
 * direct setters, then checks what reached the service through LastUpdatedNote and which message
 * boxes were collected in FMessages. Expected picker readings are Berlin local times unless a
 * TScopedZone row sets another zone. Saves drop milliseconds, except for times the pickers cannot
 * hold, which go back untouched.
 */
#include <QApplication>

#include "ApplicationObject.h"
#include "EnTimestampConst.h"
#include "FakeCompleteNote.h"
#include "IniFile.h"
#include "PickerValues.h"
#include "TimestampWindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <limits>

namespace
{
using evernote::edam::Data;
using evernote::edam::Note;
using evernote::edam::Resource;

// 2021-04-16 01:42:52 UTC, 03:42:52 in Berlin.
constexpr std::int64_t Created = 1618537372000LL;
// 2021-04-16 02:26:40 UTC, 04:26:40 in Berlin.
constexpr std::int64_t Updated = 1618540000000LL;

// Builds one resource whose GUID is "r-" plus the file name and whose recognition body is the
// given text; the window reads dates and times for its candidate lists from these bodies.
Resource RecognitionResource(const std::string& fileName, const std::string& text)
{
    Resource resource;
    resource.__set_guid("r-" + fileName);
    resource.attributes.__set_fileName(fileName);
    // Setting the nested file name marks only the inner field; without this flag the resource has
    // no attributes, which is exactly the load failure the no-attributes case provokes.
    resource.__isset.attributes = true;
    Data recognition;
    recognition.__set_body(text);
    resource.__set_recognition(recognition);
    return resource;
}

// a.png holds the date 2021/04/01 and time 08:15:30; b.png holds 2021/04/03 and 19:45 with no
// seconds. Tests expect the date list to show b.png as row 0 and a.png as row 1, and the time list
// to show 19:45:00 as row 0.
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

// The current item is what the Set buttons and the tests read as the selected candidate.
void SelectRow(QTreeWidget* list, int row)
{
    list->setCurrentItem(list->topLevelItem(row));
}

// The bytes of an updateNote reply that carries no note.
std::string EmptyUpdateNoteReply()
{
    // The reply is well formed: a result struct ended at once by a field stop, with neither a
    // result nor an exception field, so the save fails on the missing result rather than on
    // unreadable bytes.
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
        // Every test can open "simple-note" for the seeded user without adding it again.
        FService.AddNote(FSeeded.UserId, SimpleNote("simple-note"));
    }
};
} // namespace

TEST_F(SetTimestampForm, LoadsTheNoteIntoPickersAndLists)
{
    // Open yields the window, or nullptr when loading failed.
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_TRUE(FMessages.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Receipts of April"));
    EXPECT_TRUE(window->objectName().startsWith(QStringLiteral("SetTimestampForm2")));
    // Created, 1618537372000 ms, is 01:42:52 UTC and reads 03:42:52 at Berlin's UTC+2.
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 16, 3, 42, 52, 0));
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 16, 4, 26, 40, 0));
    // Fetched without content, with recognition data.
    EXPECT_FALSE(window->Note()->__isset.content);
    // One date row per resource; column 2 holds the file name.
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
    // Equal created and updated times alone do not tick "Created = Updated".
    EXPECT_FALSE(TFormControls(equal).UpdatedNullCheckBox->isChecked());

    // The settings are written before the second Open so that window reads them as it opens; the
    // first window was opened with the defaults.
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
    // A real click clears the box and enables the update pickers and Set buttons again.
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
    // With no current row the four buttons have nothing to copy and leave all pickers as they
    // were.
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), createdBefore);
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), updatedBefore);

    SelectRow(ui->RecognitionDateListView, 1); // 2021-04-01
    SelectRow(ui->RecognitionTimeListView, 0); // 19:45:00
    // Only the date part is replaced: 2021-04-01 from row 1 plus the kept 03:42:52.
    ui->SetCreateDateButton->click();
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 3, 42, 52, 0));
    // Only the time part is replaced: the kept 2021-04-16 plus 19:45:00 from row 0.
    ui->SetUpdateTimeButton->click();
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 16, 19, 45, 0, 0));
    ui->SetCreateTimeButton->click();
    ui->SetUpdateDateButton->click();
    // After the other two buttons both pairs read 2021-04-01 19:45:00, so each button wrote just
    // its one picker.
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
}

TEST_F(SetTimestampForm, EmptyListsLeaveThePickers)
{
    Note note = SimpleNote("no-resources");
    // Both the flag and the vector are cleared so the stored note has no resources and both lists
    // stay empty.
    note.__isset.resources = false;
    note.resources.clear();
    FService.AddNote(FSeeded.UserId, note);
    TSetTimestampForm* window = Open(QStringLiteral("no-resources"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_EQ(ui->RecognitionDateListView->topLevelItemCount(), 0);
    // With empty lists there is no row to copy from, so the created pickers keep 03:42:52.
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
    // Double-clicks the centre of the row's rectangle in the viewport, where a mouse would land.
    const auto doubleClick = [](QTreeWidget* list, int row) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    const TDateTime createdBefore = PickerValue(ui->CreateDatePicker, ui->CreateTimePicker);
    const TDateTime updatedBefore = PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker);
    // With the box clear, double-clicks leave the created pickers as they were.
    doubleClick(dates, 1);
    doubleClick(times, 0);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), createdBefore);

    // setChecked emits the toggle like a click; from here a double-click on date row 1 replaces
    // only the created date, keeping 03:42:52.
    ui->UpdatedNullCheckBox->setChecked(true);
    doubleClick(dates, 1);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 3, 42, 52, 0));
    doubleClick(times, 0);
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(2021, 4, 1, 19, 45, 0, 0));
    // Double-clicks never touch the update pickers.
    EXPECT_EQ(PickerValue(ui->UpdateDatePicker, ui->UpdateTimePicker), updatedBefore);
}

TEST_F(SetTimestampForm, SaveWritesWholeSecondsAndClosesTheWindow)
{
    // created is 1500 ms after the epoch and updated carries 999 extra milliseconds.
    FService.AddNote(FSeeded.UserId, SimpleNote("early-note", 1500, Updated + 999));
    QPointer<TSetTimestampForm> window = Open(QStringLiteral("early-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    // 1500 ms is 1.5 s; Berlin was UTC+1 then, so 00:00:01.5 UTC reads 01:00:01 and the half
    // second is not shown.
    EXPECT_EQ(PickerValue(ui->CreateDatePicker, ui->CreateTimePicker), EncodeDateTime(1970, 1, 1, 1, 0, 1, 0));
    ui->SaveButton->click();
    // The closed window is deleted later; letting pending deletions run is what turns the QPointer
    // null.
    ProcessDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(FMessages.empty());
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    // 1500 becomes 1000 and Updated + 999 becomes Updated: saving keeps whole seconds only.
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
    // With the box checked the updated time is taken from the created pickers.
    ui->UpdatedNullCheckBox->setChecked(true);
    // Enter in a picker saves: Save is the default button.
    ui->CreateTimePicker->setFocus();
    // Return in a picker reaches the default Save button.
    QTest::keyClick(ui->CreateTimePicker, Qt::Key_Return);
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    // 2021-04-16 10:11:12 in Berlin is 08:11:12 UTC.
    EXPECT_EQ(sent->created, 1618560672000LL);
    EXPECT_EQ(sent->updated, 1618560672000LL);
}

// A local time that does not exist is refused like a date that does not exist: the box names the pair, and the
// focus goes to its time picker.
TEST_F(SetTimestampForm, NonexistentLocalTimeIsRefusedAndNothingIsSent)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    // Berlin skips 02:00 to 03:00 on 2021-03-28.
    SetPickerDate(ui->UpdateDatePicker, EncodeDate(2021, 3, 28));
    // 02:30 falls inside the skipped hour, so this local time has no instant.
    SetPickerTime(ui->UpdateTimePicker, EncodeTime(2, 30, 0, 0));
    ui->SaveButton->click();
    ProcessDeletes();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtWarning);
    // The message quotes the date exactly as the picker shows it, followed by the time.
    EXPECT_EQ(FMessages[0].Msg.toStdString(), "Update date time: \"" + ui->UpdateDatePicker->text().toStdString() +
                                                  " 02:30:00\" does not exist in the local time zone.");
    // Focus goes to the time picker of the refused pair.
    EXPECT_EQ(QApplication::focusWidget(), ui->UpdateTimePicker);
    EXPECT_FALSE(FService.LastUpdatedNote().has_value());
    // The window stays open and is still found under its GUID.
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), window);
    EXPECT_TRUE(ui->SaveButton->isEnabled());

    // With "Created = Updated" checked the updated pickers are not saved, and refuse nothing.
    ui->UpdatedNullCheckBox->setChecked(true);
    // With the box checked the refused update pickers are ignored, and the created time, which
    // exists, saves.
    ui->SaveButton->click();
    EXPECT_TRUE(FService.LastUpdatedNote().has_value());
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
    // 02:30 at UTC+1 is 01:30 UTC, the later of the two instants that read 02:30.
    EXPECT_EQ(sent->created, 1635643800000LL);
}

TEST_F(SetTimestampForm, SaveFailuresKeepTheWindowOpen)
{
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;

    // An HTTP 500 ends in a single error box.
    FService.SetFailure(FakeFailure::Http500);
    ui->SaveButton->click();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].DlgType, TMsgDlgType::mtError);

    // The reply bytes are set before the failure mode that returns them.
    FService.SetGarbage(EmptyUpdateNoteReply());
    FService.SetFailure(FakeFailure::Garbage);
    ui->SaveButton->click();
    ASSERT_EQ(FMessages.size(), 2u);
    // A reply without result gives an information box with only OK, not the error box the HTTP
    // failure gave.
    EXPECT_EQ(FMessages[1].Msg, QStringLiteral("Failed to save the note."));
    EXPECT_EQ(FMessages[1].DlgType, TMsgDlgType::mtInformation);
    EXPECT_EQ(FMessages[1].Buttons, mbOK);

    // Neither failure closed or deleted the window, and Save is enabled again.
    ProcessDeletes();
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), window);
    EXPECT_TRUE(ui->SaveButton->isEnabled());

    // After the failures the same window still saves once the service answers.
    FService.SetFailure(FakeFailure::None);
    ui->SaveButton->click();
    EXPECT_TRUE(FService.LastUpdatedNote().has_value());
}

TEST_F(SetTimestampForm, LoadFailuresShowOneMessageAndCloseTheWindow)
{
    // Each case must give nullptr from Open and exactly one information box with OK; the label
    // names the case in the failure output.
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

    // The C++ literal writes the seven characters (20\d\d, whose group never closes, so the error
    // points at offset 7, the end of the pattern.
    QFile patterns(DateRegexFilePath());
    ASSERT_TRUE(patterns.open(QIODevice::WriteOnly));
    patterns.write("(20\\d\\d");
    patterns.close();
    FMessages.clear();
    EXPECT_EQ(Open(QStringLiteral("simple-note")), nullptr);
    EXPECT_EQ(MessageTexts().join(QLatin1Char('|')).toStdString(),
              (QStringLiteral("Could not load notes.\r\n\"") + DateRegexFilePath() +
               QStringLiteral("\", line 1: not a valid regular expression: missing closing parenthesis at offset 7"))
                  .toStdString());
    // Removing the file keeps the broken pattern out of the cases that follow.
    patterns.remove();

    Note note = SimpleNote("no-attributes");
    // Resource 1, b.png, keeps its recognition but loses the attributes flag.
    note.resources[1].__isset.attributes = false;
    FService.AddNote(FSeeded.UserId, note);
    expectFailure(QStringLiteral("no-attributes"), "recognition without attributes");
}

TEST_F(SetTimestampForm, NothingOpensWithoutConnectionOrGuid)
{
    // A null connection or an empty GUID opens no window and shows no message.
    OpenNoteTimestampWindow(nullptr, QStringLiteral("simple-note"));
    OpenNoteTimestampWindow(FFinder, QString());
    EXPECT_TRUE(FMessages.empty());
    EXPECT_EQ(FindOpenTimestampWindow(nullptr, QStringLiteral("simple-note")), nullptr);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QString()), nullptr);
}

TEST_F(SetTimestampForm, WindowsAreFoundByConnectionAndExactGuid)
{
    // This GUID differs from the seeded one only in letter case.
    FService.AddNote(FSeeded.UserId, SimpleNote("SIMPLE-NOTE"));
    TSetTimestampForm* first = Open(QStringLiteral("simple-note"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), first);
    // Another letter case is another note: a second window.
    TSetTimestampForm* second = Open(QStringLiteral("SIMPLE-NOTE"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The second window does not take the plain name "SetTimestampForm".
    EXPECT_NE(second->objectName(), QStringLiteral("SetTimestampForm"));
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), first);
    // The same note through another connection is not the same window.
    const std::shared_ptr<TEvernoteFinder> other = MakeFinder();
    EXPECT_EQ(FindOpenTimestampWindow(other.get(), QStringLiteral("simple-note")), nullptr);
    // Esc closes a window like Cancel.
    QTest::keyClick(first, Qt::Key_Escape);
    ProcessDeletes();
    EXPECT_EQ(FindOpenTimestampWindow(FFinder.get(), QStringLiteral("simple-note")), nullptr);
    // Only the first window closed; the uppercase GUID still maps to the second.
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
    // The weak pointer watches the finder's lifetime without keeping it alive.
    const std::weak_ptr<TEvernoteFinder> watch = listed;
    QPointer<TSetTimestampForm> window = Open(QStringLiteral("simple-note"), listed);
    ASSERT_NE(window, nullptr);
    // The account list is reloaded: its reference goes.
    listed.reset();
    // The window's own reference keeps the connection alive after the list's copy is dropped.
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
    // Recognition bodies are part of the fetch, so the comparison also covers resource data.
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
    // The whole note is compared, so any field other than the two times that the window changed
    // would fail here.
    EXPECT_TRUE(*sent == expected);
}

TEST_F(SetTimestampForm, OpensCentredOnTheMainWindowWithAFixedSize)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 900, 700);
    mainWindow.show();
    // The main form is cleared right after Open, before any ASSERT can return and leave the
    // application pointing at this stack-local widget.
    SetApplicationMainForm(&mainWindow);
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    SetApplicationMainForm(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry().center(), mainWindow.geometry().center());
    // Equal minimum and maximum sizes make the window fixed size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_GE(window->width(), 691);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    // The window is top level, and WA_DeleteOnClose is why closing it deletes it, which the
    // QPointer checks rely on.
    EXPECT_EQ(window->parentWidget(), nullptr);
}

namespace
{
// A calendar reading to the second, with no milliseconds.
struct LocalTime
{
    int Year, Month, Day, Hour, Minute, Second;
};

TDateTime Encode(const LocalTime& t)
{
    return EncodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, 0);
}

// A zone, the local readings of three instants far apart, and the two instants of a local time that occurs
// twice in that zone: before and after the clocks go back.
struct ZoneTimes
{
    // A tz database name.
    const char* Zone;
    // Local readings of the three FarSeconds instants in this zone, in the same order.
    LocalTime Far[3];
    // Seconds of the earlier instant whose local reading is RepeatedLocal.
    std::int64_t Repeated;
    LocalTime RepeatedLocal;
    // Seconds of the later instant with the same reading: 3600 after Repeated in most rows, 1800
    // for Lord_Howe.
    std::int64_t RepeatedLater;
};

// 1700-06-15 12:34:56, 1970-06-15 12:34:56 and 2200-06-15 12:34:56 UTC.
constexpr std::int64_t FarSeconds[] = {-8506034704LL, 14301296LL, 7272419696LL};

// A service time within these whole seconds, with milliseconds that the window drops.
constexpr std::int64_t WithMilliseconds(std::int64_t seconds)
{
    // 14301296 becomes 14301296789. For -8506034704 it gives -8506034703211, which must save as
    // -8506034704000: dropping milliseconds goes to the earlier second, where cutting toward zero
    // would give -8506034703000.
    return seconds * 1000 + 789;
}

// Berlin and Dublin share both repeated instants but read them an hour apart, 02:30 against 01:30.
// The right/Europe/Berlin row repeats Europe/Berlin's readings, so that tz variant must give the
// same results. Berlin's 1700 reading, 13:28:24, is 53 minutes 28 seconds ahead of 12:34:56 UTC.
const ZoneTimes TableOfZones[] = {
    {"America/New_York",
     {{1700, 6, 15, 7, 38, 54}, {1970, 6, 15, 8, 34, 56}, {2200, 6, 15, 8, 34, 56}},
     1730611800,
     {2024, 11, 3, 1, 30, 0},
     1730615400},
    {"Europe/Berlin",
     {{1700, 6, 15, 13, 28, 24}, {1970, 6, 15, 13, 34, 56}, {2200, 6, 15, 14, 34, 56}},
     1729989000,
     {2024, 10, 27, 2, 30, 0},
     1729992600},
    {"Europe/Dublin",
     {{1700, 6, 15, 12, 9, 35}, {1970, 6, 15, 13, 34, 56}, {2200, 6, 15, 13, 34, 56}},
     1729989000,
     {2024, 10, 27, 1, 30, 0},
     1729992600},
    {"Australia/Lord_Howe",
     {{1700, 6, 15, 23, 11, 16}, {1970, 6, 15, 22, 34, 56}, {2200, 6, 15, 23, 4, 56}},
     1712414700,
     {2024, 4, 7, 1, 45, 0},
     1712416500},
    {"Asia/Kolkata",
     {{1700, 6, 15, 18, 28, 24}, {1970, 6, 15, 18, 4, 56}, {2200, 6, 15, 18, 4, 56}},
     -764145900,
     {1945, 10, 14, 23, 45, 0},
     -764142300},
    {"Europe/Moscow",
     {{1700, 6, 15, 15, 5, 13}, {1970, 6, 15, 15, 34, 56}, {2200, 6, 15, 15, 34, 56}},
     1414272600,
     {2014, 10, 26, 1, 30, 0},
     1414276200},
    {"right/Europe/Berlin",
     {{1700, 6, 15, 13, 28, 24}, {1970, 6, 15, 13, 34, 56}, {2200, 6, 15, 14, 34, 56}},
     1729989000,
     {2024, 10, 27, 2, 30, 0},
     1729992600},
};
} // namespace

// An unchanged Save writes back exactly the whole seconds fetched, in every kind of zone, for times long
// before and after the pickers' default range, and for a summer time whose local reading occurs twice.
TEST_F(SetTimestampForm, UnchangedSaveWritesBackWhatWasFetchedInEveryZone)
{
    for (const ZoneTimes& zone : TableOfZones) {
        // Each zone row applies for one pass of the loop.
        const TScopedZone local(zone.Zone);
        for (int i = 0; i < 3; ++i) {
            // For example "Europe/Berlin-0"; the zone name in each GUID keeps notes from different
            // rows apart.
            const std::string guid = std::string(zone.Zone) + "-" + std::to_string(i);
            FService.AddNote(FSeeded.UserId,
                             SimpleNote(guid, WithMilliseconds(FarSeconds[i]), WithMilliseconds(zone.Repeated)));
            QPointer<TSetTimestampForm> window = Open(QString::fromStdString(guid));
            ASSERT_NE(window, nullptr) << guid;
            const TFormControls controls(window);
            EXPECT_EQ(PickerValue(controls.CreateDatePicker, controls.CreateTimePicker), Encode(zone.Far[i])) << guid;
            EXPECT_EQ(PickerValue(controls.UpdateDatePicker, controls.UpdateTimePicker), Encode(zone.RepeatedLocal))
                << guid;
            controls.SaveButton->click();
            ProcessDeletes();
            // Any message texts are appended so a window that stayed open shows why.
            EXPECT_TRUE(window.isNull()) << guid << ' ' << MessageTexts().join(QLatin1Char('|')).toStdString();
            const std::optional<Note> sent = FService.LastUpdatedNote();
            ASSERT_TRUE(sent.has_value()) << guid;
            EXPECT_EQ(sent->guid, guid);
            EXPECT_EQ(sent->created, FarSeconds[i] * 1000) << guid;
            // The unchanged pickers write back the earlier instant, not RepeatedLater, so an
            // ambiguous reading still keeps the fetched instant.
            EXPECT_EQ(sent->updated, zone.Repeated * 1000) << guid;
        }
    }
    EXPECT_TRUE(FMessages.empty());
}

// A local time entered in the pickers saves in every kind of zone; one that occurs twice saves as the later
// instant, after the clocks go back, whatever the zone calls daylight saving.
TEST_F(SetTimestampForm, EnteredRepeatedLocalTimeSavesAsTheLaterInstantInEveryZone)
{
    for (const ZoneTimes& zone : TableOfZones) {
        const TScopedZone local(zone.Zone);
        TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
        ASSERT_NE(window, nullptr) << zone.Zone;
        const TFormControls controls(window);
        // The same encoded reading feeds both created pickers, the date picker taking its date and
        // the time picker its time.
        SetPickerDate(controls.CreateDatePicker, Encode(zone.RepeatedLocal));
        SetPickerTime(controls.CreateTimePicker, Encode(zone.RepeatedLocal));
        // With the box checked the update pickers are ignored and updated gets the created time.
        controls.UpdatedNullCheckBox->setChecked(true);
        controls.SaveButton->click();
        ProcessDeletes();
        EXPECT_TRUE(MessageTexts().isEmpty()) << zone.Zone << MessageTexts().join(QLatin1Char('|')).toStdString();
        // Messages are cleared per zone so one zone's box cannot fail the next.
        FMessages.clear();
        const std::optional<Note> sent = FService.LastUpdatedNote();
        ASSERT_TRUE(sent.has_value()) << zone.Zone;
        // For Berlin this is 1729992600, 3600 after the fetched 1729989000.
        EXPECT_EQ(sent->created, zone.RepeatedLater * 1000) << zone.Zone;
        EXPECT_EQ(sent->updated, zone.RepeatedLater * 1000) << zone.Zone;
    }
}

// Times whose local date no picker can hold are not shown, cannot be edited or set, and go back exactly as
// fetched, milliseconds included; the other time still saves what its pickers show.
TEST_F(SetTimestampForm, TimesThatCannotBeShownAreSavedAsFetched)
{
    // Year50 carries a -123 ms fraction; Farthest is the largest int64.
    constexpr std::int64_t Year50 = -60000000000123LL;
    constexpr std::int64_t Farthest = std::numeric_limits<std::int64_t>::max();
    FService.AddNote(FSeeded.UserId, SimpleNote("far-note", Year50, Farthest));
    TSetTimestampForm* window = Open(QStringLiteral("far-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    const TFormControls* ui = &controls;
    EXPECT_TRUE(FMessages.empty());
    for (QAbstractSpinBox* picker : std::initializer_list<QAbstractSpinBox*>{
             ui->CreateDatePicker, ui->CreateTimePicker, ui->UpdateDatePicker, ui->UpdateTimePicker}) {
        EXPECT_FALSE(picker->isEnabled()) << picker->objectName().toStdString();
        // Each disabled picker carries a tooltip.
        EXPECT_FALSE(picker->toolTip().isEmpty()) << picker->objectName().toStdString();
    }
    EXPECT_EQ(ui->CreateDatePicker->text(), QStringLiteral("Out of range"));
    EXPECT_EQ(ui->UpdateDatePicker->text(), QStringLiteral("Out of range"));
    for (QPushButton* button :
         {ui->SetCreateDateButton, ui->SetCreateTimeButton, ui->SetUpdateDateButton, ui->SetUpdateTimeButton})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // Clearing "Created = Updated" again does not make the hidden time editable.
    ui->UpdatedNullCheckBox->setChecked(true);
    // Checking and then clearing the box must not re-enable what was disabled for range.
    ui->UpdatedNullCheckBox->setChecked(false);
    // The label follows the box again, but the picker and Set buttons stay off.
    EXPECT_TRUE(ui->UpdateDateTimeLabel->isEnabled());
    EXPECT_FALSE(ui->UpdateDatePicker->isEnabled());
    EXPECT_FALSE(ui->SetUpdateTimeButton->isEnabled());
    ui->SaveButton->click();
    std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    // Both go back exact, the -123 ms fraction included, unlike the whole-second saves of shown
    // times.
    EXPECT_EQ(sent->created, Year50);
    EXPECT_EQ(sent->updated, Farthest);

    // Only the updated time is out of range here.
    FService.AddNote(FSeeded.UserId, SimpleNote("half-far", Created, Farthest));
    TSetTimestampForm* half = Open(QStringLiteral("half-far"));
    ASSERT_NE(half, nullptr);
    const TFormControls halfControls(half);
    EXPECT_TRUE(halfControls.CreateDatePicker->isEnabled());
    EXPECT_TRUE(halfControls.SetCreateDateButton->isEnabled());
    // 10:11:12 on 2021-04-16 at Berlin's UTC+2 gives 1618560672000, as in the
    // created-equals-updated test.
    SetPickerTime(halfControls.CreateTimePicker, EncodeTime(10, 11, 12, 0));
    halfControls.SaveButton->click();
    sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->created, 1618560672000LL); // 2021-04-16 10:11:12 in Berlin
    EXPECT_EQ(sent->updated, Farthest);
}

// The pickers reach from the year 100 to 9999 rather than Qt's default that starts in 1752.
TEST_F(SetTimestampForm, PickersTakeEveryDateTheyCanHold)
{
    // 0100-01-01 00:00:00 and 9999-12-31 23:59:59 in Berlin, whose offset then was 53 minutes 28 seconds.
    constexpr std::int64_t First = -59011459200000LL - 3208000;
    // First is shifted by 3208000 ms, the 53 minutes 28 seconds offset; Last by one hour.
    constexpr std::int64_t Last = 253402300799000LL - 3600000;
    FService.AddNote(FSeeded.UserId, SimpleNote("edge-note", First, Last));
    TSetTimestampForm* window = Open(QStringLiteral("edge-note"));
    ASSERT_NE(window, nullptr);
    const TFormControls controls(window);
    EXPECT_EQ(PickerValue(controls.CreateDatePicker, controls.CreateTimePicker), EncodeDateTime(100, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(PickerValue(controls.UpdateDatePicker, controls.UpdateTimePicker),
              EncodeDateTime(9999, 12, 31, 23, 59, 59, 0));
    // Both edge values show and stay editable.
    EXPECT_TRUE(controls.CreateDatePicker->isEnabled());
    // A date the user picks in 1700 is saved as 1700.
    SetPickerDate(controls.CreateDatePicker, EncodeDate(1700, 6, 15));
    SetPickerTime(controls.CreateTimePicker, EncodeTime(13, 28, 24, 0));
    controls.SaveButton->click();
    const std::optional<Note> sent = FService.LastUpdatedNote();
    ASSERT_TRUE(sent.has_value());
    // -8506034704000 is FarSeconds[0] * 1000, whose Berlin reading in the zone table is 13:28:24.
    EXPECT_EQ(sent->created, -8506034704000LL);
    EXPECT_EQ(sent->updated, Last);
}

namespace
{
// What a timestamp window showed the first time it was painted, and whether the note had been asked for.
class FirstPaintProbe : public QObject
{
public:
    // The filter is installed on the application for all objects and removed in the destructor;
    // the service reference must outlive the probe.
    explicit FirstPaintProbe(const FakeNoteService& service) : FService(service) { qApp->installEventFilter(this); }
    ~FirstPaintProbe() override { qApp->removeEventFilter(this); }

    // Set by the first paint; later paints record nothing more.
    bool Painted = false;
    bool NoteRequested = false;
    QString Title;
    QStringList PickerTexts;
    int Rows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Paint events of timestamp windows are recorded, and only the first.
        auto* window = qobject_cast<TSetTimestampForm*>(watched);
        if (window && event->type() == QEvent::Paint && !Painted)
            Record(window);
        // Returning false passes the event on, so the window paints normally.
        return false;
    }

private:
    void Record(TSetTimestampForm* window)
    {
        Painted = true;
        // True when any request made before this paint has "getNote" in its body.
        for (const FakeHttpRequest& request : FService.Requests())
            NoteRequested = NoteRequested || request.Body.find("getNote") != std::string::npos;
        Title = window->windowTitle();
        const TFormControls controls(window);
        for (QAbstractSpinBox* picker :
             std::initializer_list<QAbstractSpinBox*>{controls.CreateDatePicker, controls.CreateTimePicker,
                                                      controls.UpdateDatePicker, controls.UpdateTimePicker})
            PickerTexts.append(picker->text());
        // Rows counts both candidate lists together.
        Rows = controls.RecognitionDateListView->topLevelItemCount() +
               controls.RecognitionTimeListView->topLevelItemCount();
    }

    const FakeNoteService& FService;
};
} // namespace

// While its note loads, the window is on screen: painted before the note is asked for, with no caption,
// empty lists and empty pickers.
TEST_F(SetTimestampForm, WindowIsPaintedEmptyBeforeTheNoteIsFetched)
{
    // The probe exists before Open so it catches the window's first paint.
    FirstPaintProbe probe(FService);
    TSetTimestampForm* window = Open(QStringLiteral("simple-note"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(probe.Painted);
    EXPECT_FALSE(probe.NoteRequested);
    EXPECT_TRUE(probe.Title.isEmpty());
    EXPECT_EQ(probe.Rows, 0);
    for (const QString& text : probe.PickerTexts)
        EXPECT_TRUE(text.trimmed().isEmpty()) << text.toStdString();
    // Once loaded, the pickers show the note's times.
    EXPECT_EQ(TFormControls(window).CreateDatePicker->date(), QDate(2021, 4, 16));
    EXPECT_FALSE(TFormControls(window).CreateTimePicker->text().trimmed().isEmpty());
}
