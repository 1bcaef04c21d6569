#include "AccountListFormUnit.h"

#include "ui_AccountListForm.h"

#include "AccessibleNames.h"
#include "AccountListTexts.h"
#include "AccountLoader.h"
#include "AccountStore.h"
#include "DdeServerConversation.h"
#include "EnTimestampConst.h"
#include "FocusFrame.h"
#include "GuidInputFormUnit.h"
#include "KeyboardAccess.h"
#include "LibraryFailureNotice.h"
#include "OpenFailureBox.h"
#include "Ostrel64.CommonLib.h"
#include "Ostrel64.Language.h"
#include "OstrelCustomScheme.h"
#include "RuDuduzuUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>

namespace
{
enum TColumn
{
    NameColumn,
    UserIdColumn,
    CreateColumn,
    ExpirationColumn
};

const QString RawName = QStringLiteral("Raw");

QString ByAge(TDateTime value, TDateTime now)
{
    return FormatDateTimeByAge(value, now, false, QStringLiteral("h:nn"), QStringLiteral("m/dd hh:nn"),
                               QStringLiteral("yyyy/mm/dd hh:nn"));
}

QString AccountName(const TEvernoteFinder& finder, const TEvernoteOAuthResultAnalysis& analysis, TDateTime now)
{
    if (finder.Enable())
        return finder.Username();
    if (finder.ConnectionState() == TEvernoteFinder::TConnectionState::Connecting)
        return AccountStateConnectingText();
    const bool expired = analysis.TokenAnalysis().ExpirationTime() < now;
    if (const auto failure = AccountLibraryFailure(expired))
        return AccountStateLibraryText(*failure);
    if (expired)
        return AccountStateExpiryOfTermText();
    return AccountStateAuthFailedText();
}

// A token time as a row shows it: the token's own; for an account loaded from the store whose stored value cannot
// be read (no libcrypto, a damaged value), the one the store keeps in the clear; else none, never a made-up date.
QString TokenTimeText(const TEvernoteFinder& finder, bool inToken, TDateTime tokenTime, const QString& storedName,
                      TDateTime now)
{
    if (inToken)
        return ByAge(tokenTime, now);
    const QString section = LoadedSectionOf(finder);
    if (section.isEmpty() || !finder.RuDuduzuValues().Values(RawName).isEmpty())
        return QString();
    const std::optional<TDateTime> stored = StoredAccountTime(section, storedName);
    return stored ? ByAge(*stored, now) : QString();
}

void ShowStoreError(const std::exception& error)
{
    MessageDlgCenter(QStringLiteral("The account store could not be written.\r\n") + QString::fromUtf8(error.what()),
                     TMsgDlgType::mtError, mbOK);
}
} // namespace

TAccountListForm::TAccountListForm(std::shared_ptr<TEvernoteFinderList> finderList,
                                   const TOstrelCustomScheme& customScheme, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AccountListForm>()), AddAccountMenu(new QMenu(this)),
      Tempril(new TDdeServerConversation(QStringLiteral("Tempril"), this)), FFinderList(std::move(finderList)),
      FCustomScheme(customScheme)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    AddAccountMenu->setObjectName(QStringLiteral("AddAccountMenu"));
    AddAccountMenu->addAction(ui->pop_OpenAuthUrl);
    AddAccountMenu->addAction(ui->pop_CopyAuthUrl);
    AddAccountMenu->setDefaultAction(ui->pop_OpenAuthUrl);
    ui->AddButton->setMenu(AddAccountMenu);
    Tempril->setObjectName(QStringLiteral("Tempril"));
    if (!Tempril->IsListening())
        qWarning("The Accounts dialog cannot receive authorizations: %s", qPrintable(Tempril->ErrorString()));
    SetUpList();
    ConnectHandlers();
    FormCreate();
}

TAccountListForm::~TAccountListForm() = default;

void TAccountListForm::SetUpList()
{
    QHeaderView* header = ui->AccountListView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->resizeSection(UserIdColumn, 100);
    header->resizeSection(CreateColumn, 120);
    header->resizeSection(ExpirationColumn, 120);
    QTreeWidgetItem* titles = ui->AccountListView->headerItem();
    titles->setTextAlignment(CreateColumn, Qt::AlignRight | Qt::AlignVCenter);
    titles->setTextAlignment(ExpirationColumn, Qt::AlignRight | Qt::AlignVCenter);
}

void TAccountListForm::ConnectHandlers()
{
    connect(ui->AddButton, &QToolButton::clicked, this, &TAccountListForm::pop_OpenAuthUrlClick);
    connect(ui->pop_OpenAuthUrl, &QAction::triggered, this, &TAccountListForm::pop_OpenAuthUrlClick);
    connect(ui->pop_CopyAuthUrl, &QAction::triggered, this, &TAccountListForm::pop_CopyAuthUrlClick);
    connect(ui->ReleaseButton, &QPushButton::clicked, this, &TAccountListForm::ReleaseButtonClick);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->AccountListView, &QTreeWidget::itemSelectionChanged, this,
            &TAccountListForm::AccountListViewSelectItem);
    connect(ui->AccountListView, &QTreeWidget::currentItemChanged, this,
            &TAccountListForm::AccountListViewCurrentChanged);
    connect(Tempril, &TDdeServerConversation::ExecuteMacro, this, &TAccountListForm::TemprilExecuteMacro);
}

void TAccountListForm::FormCreate()
{
    FAccountModified = false;
    LoadLanguageForm(this, LanguageFilePath(), QString());
    // After the language file, so that the list is named in the captions' language.
    NameControlsAfterCaptions(this);
    PressFocusedButtonsOnEnter(this);
    OpenMenuFromKeyboard(ui->AddButton);
    ShowFocusFrameWhenNoneShows(ui->AccountListView);
}

void TAccountListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAccountListForm::FormShow()
{
    RefreshAccountList();
}

void TAccountListForm::RefreshAccountList()
{
    ui->AccountListView->clear();
    FRowFinders.clear();
    ListConnections();
}

void TAccountListForm::UpdateAccountRows()
{
    const std::shared_ptr<TEvernoteFinder> current = SelectedFinder();
    RefreshAccountList();
    for (qsizetype row = 0; current && row < FRowFinders.size(); ++row) {
        if (FRowFinders.at(row).lock() == current)
            ui->AccountListView->setCurrentItem(ui->AccountListView->topLevelItem(static_cast<int>(row)));
    }
}

void TAccountListForm::ListConnections()
{
    for (const auto& finder : FFinderList->Snapshot()) {
        AddRow(*finder);
        FRowFinders.append(finder);
    }
}

void TAccountListForm::AddRow(const TEvernoteFinder& finder)
{
    const TDateTime now = Now();
    const TEvernoteOAuthResultAnalysis analysis(finder.RuDuduzuValues().Values(RawName));
    auto* row = new QTreeWidgetItem(ui->AccountListView);
    const TEvernoteTokenAnalysis& token = analysis.TokenAnalysis();
    row->setText(NameColumn, AccountName(finder, analysis, now));
    row->setText(UserIdColumn, AccountUserIdText(finder));
    row->setText(CreateColumn,
                 TokenTimeText(finder, token.HasCreateTime(), token.CreateTime(), QStringLiteral("Create"), now));
    row->setText(ExpirationColumn, TokenTimeText(finder, token.HasExpirationTime(), token.ExpirationTime(),
                                                 QStringLiteral("Expiry"), now));
    row->setTextAlignment(CreateColumn, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(ExpirationColumn, Qt::AlignRight | Qt::AlignVCenter);
}

void TAccountListForm::AccountListViewSelectItem()
{
    ui->ReleaseButton->setEnabled(!ui->AccountListView->selectedItems().isEmpty());
}

void TAccountListForm::AccountListViewCurrentChanged()
{
    // The row the arrow keys (or the focus) move to is the row Erase acts on: the list gives a row the focus
    // without selecting it, and a key that cannot move on (Down on the only row) would select nothing.
    QTreeWidget* view = ui->AccountListView;
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && !view->selectionModel()->isSelected(current))
        view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::shared_ptr<TEvernoteFinder> TAccountListForm::SelectedFinder() const
{
    const QList<QTreeWidgetItem*> selected = ui->AccountListView->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = ui->AccountListView->indexOfTopLevelItem(selected.first());
    return row >= 0 && row < FRowFinders.size() ? FRowFinders.at(row).lock() : nullptr;
}

void TAccountListForm::pop_OpenAuthUrlClick()
{
    if (MessageDlgCenter(OAuthStartText(), TMsgDlgType::mtInformation, mbOK | mbCancel) != mrOk)
        return;
    FAuthorizationStarted = true;
    // The box may come long after the dialog has closed, so it holds on to nothing of the dialog.
    FCustomScheme.OpenUrl([url = FCustomScheme.Url()](const QString& reason) { ShowAuthUrlOpenFailure(url, reason); });
}

void TAccountListForm::pop_CopyAuthUrlClick()
{
    if (MessageDlgCenter(OAuthUrlCopyText(), TMsgDlgType::mtInformation, mbOK | mbCancel) != mrOk)
        return;
    FAuthorizationStarted = true;
    QGuiApplication::clipboard()->setText(FCustomScheme.Url());
}

void TAccountListForm::ReleaseButtonClick()
{
    // Held from here on, so the connection cannot be freed and its address taken by another while the
    // question is open.
    const std::shared_ptr<TEvernoteFinder> finder = SelectedFinder();
    if (!finder || FFinderList->IndexOf(finder.get()) < 0)
        return;
    if (MessageDlgCenter(OAuthReleaseText(), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // A hand-back handled while the question was open may have replaced this connection.
    if (FFinderList->IndexOf(finder.get()) < 0)
        return;
    try {
        EraseStoredAccount(AccountUserIdText(*finder));
    } catch (const std::exception& error) {
        ShowStoreError(error);
        return;
    }
    FFinderList->Remove(finder.get());
    FAccountModified = true;
    RefreshAccountList();
}

void TAccountListForm::TemprilExecuteMacro(const QStringList& Msg)
{
    // Any web page can send the browser to a tempril: address: only an authorization that this dialog
    // started is taken, and only one that names a note store reached over TLS.
    if (Msg.isEmpty() || !FAuthorizationStarted)
        return;
    const TEvernoteOAuthResultAnalysis analysis(Msg.first());
    const QString idText = analysis.Values(QStringLiteral("edam_userId"));
    if (const THandBackFault fault = HandBackFault(idText, analysis); fault != THandBackFault::None) {
        ShowHandBackRefusal(fault);
        return;
    }
    FAccountModified = true;
    if (!StoreHandBack(idText, analysis))
        return;
    RemoveConnectionOfUser(idText);
    auto finder = std::make_shared<TEvernoteFinder>(analysis.TokenAnalysis().Token(), analysis.StoreUrl());
    finder->RuDuduzuValues().SetValue(RawName, analysis.RawData());
    // Connecting blocks the UI thread for the network calls; a failure shows in the account's row.
    finder->AuthToken();
    FFinderList->Add(finder);
    RefreshAccountList();
    BringToFront();
}

bool TAccountListForm::StoreHandBack(const QString& idText, const TEvernoteOAuthResultAnalysis& analysis)
{
    try {
        StoreAccount(idText, analysis);
        return true;
    } catch (const std::exception& error) {
        ShowStoreError(error);
        return false;
    }
}

void TAccountListForm::ShowHandBackRefusal(THandBackFault fault)
{
    // The user who has just authorized in the browser waits for the account to show: one box says why it does
    // not. Hand-backs go on arriving while it is open (its loop serves them); those are not piled up over it.
    if (FRefusalShown) {
        qWarning("An authorization handed back was not added: %s", qPrintable(HandBackRefusedText(fault)));
        return;
    }
    FRefusalShown = true;
    const QPointer<TAccountListForm> self(this);
    MessageDlgCenter(HandBackRefusedText(fault), TMsgDlgType::mtError, mbOK);
    if (self)
        FRefusalShown = false;
}

void TAccountListForm::RemoveConnectionOfUser(const QString& idText)
{
    const auto finders = FFinderList->Snapshot();
    for (auto it = finders.crbegin(); it != finders.crend(); ++it) {
        const TEvernoteOAuthResultAnalysis analysis((*it)->RuDuduzuValues().Values(RawName));
        if (analysis.Values(QStringLiteral("edam_userId")) == idText) {
            FFinderList->Remove(it->get());
            return;
        }
    }
}

void TAccountListForm::BringToFront()
{
    if (QWidget* main = parentWidget())
        main->raise();
    raise();
    activateWindow();
}

bool ShowAccountListDialog(TGuidInputForm& form)
{
    // The main window owns the dialog; should it go first, the dialog goes with it.
    QPointer<TAccountListForm> dialog = new TAccountListForm(form.EvernoteFinderList, *form.CustomScheme, &form);
    // The accounts may still be loading: a row follows its connection until the connection has ended.
    if (TAccountLoader* loader = form.AccountLoader())
        QObject::connect(loader, &TAccountLoader::AccountsChanged, dialog, &TAccountListForm::UpdateAccountRows);
    dialog->exec();
    if (!dialog)
        return false;
    const bool modified = dialog->AccountModified();
    delete dialog;
    return modified;
}
