#pragma once

#include "EvernoteFinderList.h"

#include <QMainWindow>

#include <memory>

namespace Ui
{
class GuidInputForm;
}
class TAccountLoader;
class TOstrelCustomScheme;
class TEvernoteFinder;

// The main window: the connected accounts' user names, the note-link field and the way to the note's
// timestamp window, the Setup and Accounts dialogs.
class TGuidInputForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TGuidInputForm(QWidget* parent = nullptr);
    ~TGuidInputForm() override;

    // The account connections, shared with the account loader's worker.
    std::shared_ptr<TEvernoteFinderList> EvernoteFinderList;
    std::unique_ptr<TOstrelCustomScheme> CustomScheme;

    void GuidEditChange();
    void OpenButtonClick();
    void PasteOpenButtonClick();
    void mn_ExitClick();
    void mn_PasteClick();
    void mn_SetupClick();
    void mn_SetupAccountsClick();

    // Parses the link field; the outputs are set only when it holds a note link.
    bool ParseNoteLink(QString& noteGuid, QString& userId) const;
    // The connection of the account the link belongs to, or none (after a message when none matches).
    std::shared_ptr<TEvernoteFinder> FindFinderForLink(QString& noteGuid);
    // Adds a connected user's name to the user field, after ", " when it already shows one.
    void AppendUsername(const QString& username);
    // The loader of the stored accounts into EvernoteFinderList.
    TAccountLoader* AccountLoader() const { return FAccountLoader; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void EvernoteFinderListLoad();
    void connectHandlers();
    void arrangeWindow();

    std::unique_ptr<Ui::GuidInputForm> ui;
    TAccountLoader* FAccountLoader = nullptr;
};
