/*
 * Runs the note timestamp window. The constructor builds the widgets, sizes the candidate columns,
 * wraps each date and time picker pair in a TNoteTimePickers, connects the handlers and names the
 * controls. LoadNote must come next: it reads the settings, fetches the note through the shared
 * finder, shows its created and updated times and fills both candidate lists from FDateTimeList.
 * The Set buttons and double clicks copy the selected candidate's date or time into a picker. Save
 * checks that every picker to be saved holds what it shows, writes both times into FNote, sends it
 * through the note store and closes the window only when that succeeds.
 */
#include "SetTimestampFormUnit.h"

#include "FormatSettings.h"

#include <thrift/TApplicationException.h>
#include <thrift/transport/TTransportException.h>

#include "AccessibleNames.h"
#include "DateTimePickers.h"
#include "EdamTime.h"
#include "EnTimestampConst.h"
#include "Errors.h"
#include "EvernoteFinder.h"
#include "IniFile.h"
#include "KeyboardAccess.h"
#include "MessageDlgCenter.h"
#include "NoteRecognition.h"
#include "Ostrel64.Language.h"
#include "PaintNow.h"
#include "PatternFile.h"
#include "PickerValues.h"
#include "RecognitionLists.h"
#include "WaitCursor.h"
#include "ui_SetTimestampForm.h"

namespace
{
// The settings section from which LoadNote reads AlwaysCreatedEqUpdated and PastDateOnly.
const QString SettingsSection = QStringLiteral("Etc");

// The application's default handling of an error that reaches the user: its message in an error box.
void ShowErrorBox(const std::exception_ptr& failure)
{
    QString message;
    try {
        // Rethrowing matches the stored failure by type: an ETemprilError gives its own Message,
        // and any other std::exception gives its what() read as UTF-8.
        std::rethrow_exception(failure);
    } catch (const ETemprilError& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    MessageDlgCenter(message, TMsgDlgType::mtError, mbOK);
}

// The candidate of the list's selected row, or null when no row is selected.
const TDateTimeRecData* SelectedCandidate(const QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // Only the first selected row counts; a row that is not a TRecognitionListItem yields null
    // through RowCandidate.
    return selected.isEmpty() ? nullptr : RowCandidate(selected.first());
}

// The designed width of a column is 100 pixels at the designed font; at a larger font or scale it keeps
// room for the widest text it shows.
int ColumnWidth(const QTreeWidget* list, const QString& widestText)
{
    constexpr int DesignedWidth = 100;
    constexpr int Padding = 16;
    // Example: text 120 pixels wide gives a width of 136, while text 70 pixels wide gives 100, the
    // designed width.
    return std::max(DesignedWidth, list->fontMetrics().horizontalAdvance(widestText) + Padding);
}

// The sample text for the date column: the today mark, a fixed date and the short day name with
// the most characters, which need not be the widest in pixels.
QString WidestDateText()
{
    QString widestDay;
    for (const QString& day : FormatSettings().ShortDayNames) {
        // Only a strictly longer name replaces the current one, so among names of equal length the
        // first is kept.
        if (day.size() > widestDay.size())
            widestDay = day;
    }
    return QStringLiteral("* ") + FormatDateTime(QStringLiteral("yyyy/mm/dd"), EncodeDate(2000, 12, 28)) +
           QStringLiteral(" (") + widestDay + QLatin1Char(')');
}
} // namespace

TSetTimestampForm::TSetTimestampForm(const std::shared_ptr<TEvernoteFinder>& finder, const QString& guid)
    : ui(std::make_unique<Ui::SetTimestampForm>()), FEvernoteFinder(finder), FGuid(guid)
{
    ui->setupUi(this);
    // The window deletes itself when closed, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program whatever timestamp windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A fixed-size dialog frame with a title, system menu and close button, and no minimize or
    // maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The title stays empty until FetchAndShowNote shows the note's title.
    setWindowTitle(QString());
    for (QTreeWidget* list : {ui->RecognitionDateListView, ui->RecognitionTimeListView}) {
        // With header clicks off, the user cannot re-sort the rows that FillRecognitionList
        // orders.
        list->header()->setSectionsClickable(false);
        list->header()->setStretchLastSection(true);
        list->setColumnWidth(0, ColumnWidth(list, QStringLiteral("Timestamp(UTC)")));
    }
    ui->RecognitionDateListView->setColumnWidth(1, ColumnWidth(ui->RecognitionDateListView, WidestDateText()));
    ui->RecognitionTimeListView->setColumnWidth(1,
                                                ColumnWidth(ui->RecognitionTimeListView, QStringLiteral("00:00:00")));
    // The pickers exist only after setupUi, which is why these members are optional and filled
    // here.
    FCreated.emplace(ui->CreateDatePicker, ui->CreateTimePicker);
    FUpdated.emplace(ui->UpdateDatePicker, ui->UpdateTimePicker);
    ConnectHandlers();
    LoadLanguageForm(this, LanguageFilePath(), QString());
    NameControls();
    PressFocusedButtonsOnEnter(this);
    // Fixed only now, so that translated texts that need more room widen the window.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

// Defined here, where Ui::SetTimestampForm is a complete type, so the unique_ptr can delete it.
TSetTimestampForm::~TSetTimestampForm() = default;

// After the language file, so that the names are spoken in the captions' language. The pickers and the Set
// buttons share their column's label: the list labels tell date from time, the column label tells created from
// updated.
void TSetTimestampForm::NameControls()
{
    NameControlsAfterCaptions(this);
    const QString created = ui->CreateDateTimeLabel->text();
    const QString updated = ui->UpdateDateTimeLabel->text();
    NameWithQualifier(ui->CreateDatePicker, created, ui->Label3->text());
    NameWithQualifier(ui->CreateTimePicker, created, ui->Label4->text());
    NameWithQualifier(ui->UpdateDatePicker, updated, ui->Label3->text());
    NameWithQualifier(ui->UpdateTimePicker, updated, ui->Label4->text());
    NameWithQualifier(ui->SetCreateDateButton, ui->SetCreateDateButton->text(), created);
    NameWithQualifier(ui->SetCreateTimeButton, ui->SetCreateTimeButton->text(), created);
    NameWithQualifier(ui->SetUpdateDateButton, ui->SetUpdateDateButton->text(), updated);
    NameWithQualifier(ui->SetUpdateTimeButton, ui->SetUpdateTimeButton->text(), updated);
}

void TSetTimestampForm::ConnectHandlers()
{
    connect(ui->SaveButton, &QPushButton::clicked, this, &TSetTimestampForm::SaveButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TSetTimestampForm::CancelButtonClick);
    connect(ui->SetCreateDateButton, &QPushButton::clicked, this, &TSetTimestampForm::SetCreateDateButtonClick);
    connect(ui->SetCreateTimeButton, &QPushButton::clicked, this, &TSetTimestampForm::SetCreateTimeButtonClick);
    connect(ui->SetUpdateDateButton, &QPushButton::clicked, this, &TSetTimestampForm::SetUpdateDateButtonClick);
    connect(ui->SetUpdateTimeButton, &QPushButton::clicked, this, &TSetTimestampForm::SetUpdateTimeButtonClick);
    // toggled fires whenever the state changes, including through setChecked in LoadNote, so the
    // update pickers follow that change too.
    connect(ui->UpdatedNullCheckBox, &QCheckBox::toggled, this, &TSetTimestampForm::UpdatedNullCheckBoxClick);
    // A change made by setChecked in LoadNote refills the lists before the note is fetched, from
    // whatever candidates are held then.
    connect(ui->PastDateOnlyCheckBox, &QCheckBox::toggled, this, &TSetTimestampForm::PastDateOnlyCheckBoxClick);
    connect(ui->RecognitionDateListView, &QTreeWidget::itemDoubleClicked, this,
            &TSetTimestampForm::RecognitionDateListViewDblClick);
    connect(ui->RecognitionTimeListView, &QTreeWidget::itemDoubleClicked, this,
            &TSetTimestampForm::RecognitionTimeListViewDblClick);
}

bool TSetTimestampForm::LoadNote()
{
    // The wait cursor covers the whole load and is restored before the failure box, so the box is
    // not shown under a busy cursor.
    TWaitCursor cursor;
    bool alwaysCreatedEqUpdated = false;
    bool loaded = false;
    QString reason;
    try {
        const TIniFile settings = OpenSettingsFile();
        // Both settings are false when the file does not hold them.
        alwaysCreatedEqUpdated = settings.ReadBool(SettingsSection, QStringLiteral("AlwaysCreatedEqUpdated"), false);
        ui->PastDateOnlyCheckBox->setChecked(settings.ReadBool(SettingsSection, QStringLiteral("PastDateOnly"), false));
        loaded = FetchAndShowNote();
    } catch (const EPatternFileError& error) {
        // Every note fails the same way until the user mends the file, so it is named.
        reason = error.Message();
        loaded = false;
    } catch (...) {
        // Otherwise the user learns only that the note could not be loaded.
        loaded = false;
    }
    // loaded is false after an exception and after an empty note; only a pattern-file error
    // supplies a reason.
    if (!loaded) {
        cursor.Restore();
        FailLoad(reason);
        return false;
    }
    ui->UpdatedNullCheckBox->setChecked(alwaysCreatedEqUpdated);
    // The window was shown, and may have got the focus, while its pickers were still empty.
    SelectFocusedPickerSection(this);
    return true;
}

bool TSetTimestampForm::FetchAndShowNote()
{
    // The window is on screen, empty, before the UI thread waits for the service.
    PaintNow(this);
    // A null note ends the load as a failure without any exception.
    FNote = FEvernoteFinder->GetNote(FGuid, false, false, true, true);
    if (!FNote)
        return false;
    setWindowTitle(QString::fromStdString(FNote->title));
    ShowNoteTimes();
    // The candidates must be collected before the lists are filled from them.
    CollectRecognitionCandidates();
    FillRecognitionLists();
    return true;
}

void TSetTimestampForm::FailLoad(const QString& reason)
{
    QString message = QStringLiteral("Could not load notes.");
    // An empty reason, as for every failure except a pattern-file error, leaves only the fixed
    // text.
    if (!reason.isEmpty())
        message += QStringLiteral("\r\n") + reason;
    MessageDlgCenter(message, TMsgDlgType::mtInformation, mbOK);
}

void TSetTimestampForm::ShowNoteTimes()
{
    // The created Set buttons are enabled only when the pickers could show the note's created
    // time.
    const bool createdShown = FCreated->Show(FNote->created);
    ui->SetCreateDateButton->setEnabled(createdShown);
    ui->SetCreateTimeButton->setEnabled(createdShown);
    // The result is not kept here; UpdatedNullCheckBoxClick reads it back through IsShown.
    FUpdated->Show(FNote->updated);
    // Called directly because setChecked in LoadNote fires toggled only when the state actually
    // changes.
    UpdatedNullCheckBoxClick();
}

// The leading :: in the call reaches the free function that this member of the same name hides;
// the patterns are passed as a loader, so errors from reading them come out of that call.
void TSetTimestampForm::CollectRecognitionCandidates()
{
    ::CollectRecognitionCandidates(
        *FNote, [] { return TRecognitionPatterns::Load(DateRegexFilePath(), TimeRegexFilePath()); }, FDateTimeList);
}

void TSetTimestampForm::FillRecognitionLists()
{
    // Both lists get the same flag, but Shown applies it only to date rows.
    const bool pastDateOnly = ui->PastDateOnlyCheckBox->isChecked();
    FillRecognitionList(ui->RecognitionDateListView, FDateTimeList, true, pastDateOnly);
    FillRecognitionList(ui->RecognitionTimeListView, FDateTimeList, false, pastDateOnly);
}

void TSetTimestampForm::PastDateOnlyCheckBoxClick()
{
    FillRecognitionLists();
}

void TSetTimestampForm::SendNote()
{
    const std::int64_t created = FCreated->EdamTime();
    // While the check box is checked, the updated time is not read from its pickers but copied
    // from created.
    const std::int64_t updated = ui->UpdatedNullCheckBox->isChecked() ? created : FUpdated->EdamTime();
    const INoteStore store = FEvernoteFinder->IFNoteStore();
    // A missing store is thrown as a not-open transport error, so SaveButtonClick shows it like
    // any other failure.
    if (!store)
        throw apache::thrift::transport::TTransportException(apache::thrift::transport::TTransportException::NOT_OPEN,
                                                             "The account is not connected");
    // The times are written into FNote before the send, so Note() holds them even when updateNote
    // then throws.
    FNote->__set_created(created);
    FNote->__set_updated(updated);
    evernote::edam::Note returned;
    // The note the service returns is discarded; FNote keeps the times set here.
    store->updateNote(returned, FEvernoteFinder->IFToken().toStdString(), *FNote);
}

// Names the first picker to be saved that shows no value it holds, or a local time that does not exist, and puts
// the focus there; false then.
bool TSetTimestampForm::PickersHoldWhatTheyShow()
{
    // Only the pickers that Save will write are checked; the updated pair is skipped while its
    // time is taken from created.
    const struct
    {
        TNoteTimePickers& Pickers;
        const QLabel* Label;
        bool Saved;
    } pairs[] = {
        {*FCreated, ui->CreateDateTimeLabel, true},
        {*FUpdated, ui->UpdateDateTimeLabel, !ui->UpdatedNullCheckBox->isChecked()},
    };
    for (const auto& pair : pairs) {
        if (!pair.Saved)
            continue;
        const QString name = SpokenCaption(pair.Label->text());
        // An unfinished picker is reported before the local-time check, and the first failure ends
        // the loop, so at most one box appears.
        if (QAbstractSpinBox* picker = pair.Pickers.UnfinishedPicker()) {
            // qobject_cast tells a date picker from a time picker for the wording of the message.
            const QString what = qobject_cast<QDateEdit*>(picker) ? QStringLiteral("date") : QStringLiteral("time");
            RefuseSave(QStringLiteral("%1: \"%2\" is not a valid %3.").arg(name, picker->text(), what), picker);
            return false;
        }
        if (!pair.Pickers.LocalTimeExists()) {
            RefuseSave(
                QStringLiteral("%1: \"%2\" does not exist in the local time zone.").arg(name, pair.Pickers.Text()),
                pair.Pickers.TimePicker());
            return false;
        }
    }
    return true;
}

void TSetTimestampForm::RefuseSave(const QString& why, QAbstractSpinBox* picker)
{
    MessageDlgCenter(why, TMsgDlgType::mtWarning, mbOK, picker);
    picker->setFocus(Qt::OtherFocusReason);
}

void TSetTimestampForm::SaveButtonClick()
{
    // Nothing is sent while any picker to be saved shows a value it does not hold.
    if (!PickersHoldWhatTheyShow())
        return;
    // Disabled while the send runs and enabled again after it, whatever the outcome.
    ui->SaveButton->setEnabled(false);
    std::exception_ptr failure;
    bool saved = false;
    {
        // The inner braces restore the cursor before any message box appears.
        TWaitCursor cursor;
        try {
            SendNote();
            saved = true;
        } catch (const apache::thrift::TApplicationException& error) {
            // A reply without a note is how the client reports that the service returned nothing.
            if (error.getType() != apache::thrift::TApplicationException::MISSING_RESULT)
                failure = std::current_exception();
        } catch (const std::exception&) {
            // Any other std::exception is kept and shown only after the cursor has been restored.
            failure = std::current_exception();
        }
    }
    ui->SaveButton->setEnabled(true);
    // An error goes to the error box, success closes and deletes the window, and the remaining
    // case, MISSING_RESULT, gets the plain failure message.
    if (failure)
        ShowErrorBox(failure);
    else if (saved)
        close();
    else
        MessageDlgCenter(QStringLiteral("Failed to save the note."), TMsgDlgType::mtInformation, mbOK);
}

void TSetTimestampForm::CancelButtonClick()
{
    close();
}

void TSetTimestampForm::SetCreateDateButtonClick()
{
    // Does nothing when no row is selected; only the candidate's date part reaches the picker.
    if (const TDateTimeRecData* candidate = SelectedCandidate(ui->RecognitionDateListView))
        SetPickerDate(ui->CreateDatePicker, candidate->DateTime());
}

void TSetTimestampForm::SetCreateTimeButtonClick()
{
    // Only the candidate's time of day reaches the picker; its date part is ignored.
    if (const TDateTimeRecData* candidate = SelectedCandidate(ui->RecognitionTimeListView))
        SetPickerTime(ui->CreateTimePicker, candidate->DateTime());
}

void TSetTimestampForm::SetUpdateDateButtonClick()
{
    if (const TDateTimeRecData* candidate = SelectedCandidate(ui->RecognitionDateListView))
        SetPickerDate(ui->UpdateDatePicker, candidate->DateTime());
}

void TSetTimestampForm::SetUpdateTimeButtonClick()
{
    if (const TDateTimeRecData* candidate = SelectedCandidate(ui->RecognitionTimeListView))
        SetPickerTime(ui->UpdateTimePicker, candidate->DateTime());
}

void TSetTimestampForm::RecognitionDateListViewDblClick()
{
    // A double click copies into the created pickers only while updated follows created; otherwise
    // it does nothing.
    if (ui->UpdatedNullCheckBox->isChecked())
        ui->SetCreateDateButton->click();
}

void TSetTimestampForm::RecognitionTimeListViewDblClick()
{
    if (ui->UpdatedNullCheckBox->isChecked())
        ui->SetCreateTimeButton->click();
}

void TSetTimestampForm::UpdatedNullCheckBoxClick()
{
    // When checked, updated is saved equal to created, so the updated label and pickers are
    // disabled.
    const bool enabled = !ui->UpdatedNullCheckBox->isChecked();
    ui->UpdateDateTimeLabel->setEnabled(enabled);
    FUpdated->SetEnabled(enabled);
    // A time that could not be shown cannot be set either.
    const bool settable = enabled && FUpdated->IsShown();
    ui->SetUpdateDateButton->setEnabled(settable);
    ui->SetUpdateTimeButton->setEnabled(settable);
}
