#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QString>

#include "DateTimeRecData.h"
#include "EdamInterfaces.h"
#include "NoteTimePickers.h"

class TEvernoteFinder;
class QAbstractSpinBox;
class QTreeWidget;

namespace Ui
{
class SetTimestampForm;
}

// The note timestamp window: shows a note's created and updated times in pickers beside the date and time
// candidates found in its attachments, and writes the two times back. One modeless, top-level window per
// opened note; it keeps its account connection alive for as long as it is open.
class TSetTimestampForm : public QDialog
{
    Q_OBJECT

public:
    TSetTimestampForm(const std::shared_ptr<TEvernoteFinder>& finder, const QString& guid);
    ~TSetTimestampForm() override;

    // Fetches the note and fills the pickers and lists. False (after telling the user) when it cannot.
    bool LoadNote();

    // The note's GUID exactly as the window was opened with it.
    const QString& NoteGuid() const { return FGuid; }
    // The window's connection, for telling which connection a window belongs to.
    TEvernoteFinder* EvernoteFinder() const { return FEvernoteFinder.get(); }
    // The note as fetched (with the times of the last Save), empty until loaded.
    const INote& Note() const { return FNote; }

    void SaveButtonClick();
    void CancelButtonClick();
    void SetCreateDateButtonClick();
    void SetCreateTimeButtonClick();
    void SetUpdateDateButtonClick();
    void SetUpdateTimeButtonClick();
    void UpdatedNullCheckBoxClick();
    void RecognitionDateListViewDblClick();
    void RecognitionTimeListViewDblClick();
    void PastDateOnlyCheckBoxClick();
    // Rebuilds both candidate lists from the candidates.
    void FillRecognitionLists();
    // Appends the candidates of the note's attachments.
    void CollectRecognitionCandidates();

private:
    void ConnectHandlers();
    void NameControls();
    // Fetches the note and shows it; false for an empty result. Lets every error through.
    bool FetchAndShowNote();
    void ShowNoteTimes();
    // The fixed message of a failed load, with the reason below it when the user can mend the cause.
    void FailLoad(const QString& reason);
    bool PickersHoldWhatTheyShow();
    // A warning box centred on the picker that keeps Save from going ahead, then the focus on that picker.
    void RefuseSave(const QString& why, QAbstractSpinBox* picker);
    void SendNote();

    std::unique_ptr<Ui::SetTimestampForm> ui;
    std::shared_ptr<TEvernoteFinder> FEvernoteFinder;
    INote FNote;
    QString FGuid;
    TDateTimeRecList FDateTimeList;
    std::optional<TNoteTimePickers> FCreated;
    std::optional<TNoteTimePickers> FUpdated;
};

// Opens the note's timestamp window (owned by the application, not the main window) and loads the note.
void OpenNoteTimestampWindow(const std::shared_ptr<TEvernoteFinder>& finder, const QString& guid);
// The open timestamp window of this connection (same object) and GUID (exact, case-sensitive), searched
// from the newest window to the oldest, or nullptr.
TSetTimestampForm* FindOpenTimestampWindow(const TEvernoteFinder* finder, const QString& noteGuid);
