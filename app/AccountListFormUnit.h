#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

namespace Ui
{
class AccountListForm;
}
class QMenu;
class TDdeServerConversation;
enum class THandBackFault;
class TEvernoteFinder;
class TEvernoteFinderList;
class TEvernoteOAuthResultAnalysis;
class TGuidInputForm;
class TOstrelCustomScheme;

// The Accounts dialog: lists the main window's account connections with their state and token times, starts
// an authorization in the browser, receives its hand-back from a second process while open (the conversation
// on the topic "Tempril"), stores and connects the account, and erases accounts.
class TAccountListForm : public QDialog
{
    Q_OBJECT

public:
    TAccountListForm(std::shared_ptr<TEvernoteFinderList> finderList, const TOstrelCustomScheme& customScheme,
                     QWidget* parent = nullptr);
    ~TAccountListForm() override;

    // True once an account was added or erased while the dialog was open.
    bool AccountModified() const { return FAccountModified; }

    void RefreshAccountList();
    // Lists the connections anew as they stand now (one added, one that ended connecting), keeping the row the
    // user is on.
    void UpdateAccountRows();
    // One hand-back: line 1 is the address that carries the authorization's result; other lines do not count.
    // Taken only after the dialog opened or copied the authorization page's address.
    void TemprilExecuteMacro(const QStringList& Msg);
    void pop_OpenAuthUrlClick();
    void pop_CopyAuthUrlClick();
    void ReleaseButtonClick();
    void AccountListViewSelectItem();
    void AccountListViewCurrentChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void SetUpList();
    void ConnectHandlers();
    bool StoreHandBack(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis);
    void ShowHandBackRefusal(THandBackFault fault);
    void ListConnections();
    void RemoveConnectionOfUser(const QString& idText);
    void AddRow(const TEvernoteFinder& finder);
    std::shared_ptr<TEvernoteFinder> SelectedFinder() const;
    void BringToFront();

    std::unique_ptr<Ui::AccountListForm> ui;
    QMenu* AddAccountMenu;
    TDdeServerConversation* Tempril;
    std::shared_ptr<TEvernoteFinderList> FFinderList;
    const TOstrelCustomScheme& FCustomScheme;
    // The connection each row shows; a row does not keep its connection alive.
    QList<std::weak_ptr<TEvernoteFinder>> FRowFinders;
    bool FAccountModified = false;
    // Set once the authorization page was opened or its address copied; hand-backs before that are ignored.
    bool FAuthorizationStarted = false;
    // While the box that refuses a hand-back is open, further refusals go to the log only.
    bool FRefusalShown = false;
};

// Shows the Accounts dialog over the main window and returns whether an account was added or erased.
bool ShowAccountListDialog(TGuidInputForm& form);
