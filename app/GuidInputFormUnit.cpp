#include "GuidInputFormUnit.h"

#include "ui_GuidInputForm.h"

#include "AccessibleNames.h"
#include "AccountListFormUnit.h"
#include "AccountLoader.h"
#include "EnTimestampConst.h"
#include "LibraryFailureNotice.h"
#include "NoteLink.h"
#include "Ostrel64.CommonLib.h"
#include "Ostrel64.Language.h"
#include "OstrelCustomScheme.h"
#include "RuDuduzuUtils.h"
#include "SetTimestampFormUnit.h"
#include "SetupFormUnit.h"
#include "UnconnectedAccount.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScreen>

namespace
{
const QString AppTitle = QStringLiteral("Tempril");
}

TGuidInputForm::TGuidInputForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::GuidInputForm>())
{
    ui->setupUi(this);
    ui->GuidEdit->SetEditLabel(ui->GuidEditLabel);
    ui->UsernameEdit->SetEditLabel(ui->UsernameEditLabel);
    QPalette facePalette = ui->UsernameEdit->palette();
    facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Window));
    ui->UsernameEdit->setPalette(facePalette);
    // A focused button answers Enter itself; elsewhere Enter reaches the window and its default button.
    ui->OpenButton->setAutoDefault(true);
    ui->ExitButton->setAutoDefault(true);
    connectHandlers();
    SetApplicationMainForm(this);
    FormCreate();
    // After the language file: translated texts may need another height or a wider window.
    arrangeWindow();
}

TGuidInputForm::~TGuidInputForm()
{
    FormDestroy();
    if (ApplicationMainForm() == this) {
        SetApplicationMainForm(nullptr);
    }
}

void TGuidInputForm::connectHandlers()
{
    connect(ui->GuidEdit, &QLineEdit::textChanged, this, &TGuidInputForm::GuidEditChange);
    connect(ui->OpenButton, &QPushButton::clicked, this, &TGuidInputForm::OpenButtonClick);
    connect(ui->PasteOpenButton, &QPushButton::clicked, this, &TGuidInputForm::PasteOpenButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &TGuidInputForm::mn_ExitClick);
    connect(ui->mn_Exit, &QAction::triggered, this, &TGuidInputForm::mn_ExitClick);
    connect(ui->mn_Paste, &QAction::triggered, this, &TGuidInputForm::mn_PasteClick);
    connect(ui->mn_Setup, &QAction::triggered, this, &TGuidInputForm::mn_SetupClick);
    connect(ui->mn_SetupAccounts, &QAction::triggered, this, &TGuidInputForm::mn_SetupAccountsClick);
}

void TGuidInputForm::arrangeWindow()
{
    // The window keeps the height its contents need at any font and scale; only its width may change.
    // Translated texts may need more than the designed widths; the window then widens.
    const int minimumWidth = std::max(400, minimumSizeHint().width());
    resize(std::max(615, minimumWidth), sizeHint().height());
    setFixedHeight(sizeHint().height());
    setMinimumWidth(minimumWidth);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    ui->PasteOpenButton->setFocus();
}

void TGuidInputForm::FormCreate()
{
    setWindowTitle(AppTitle + QStringLiteral(" - ") + GetVersionText(QStringLiteral("(x64)"), QString()));
    ProfileFolder();
    ShowLibraryFailuresInBoxes();
    LoadLanguageForm(this, LanguageFilePath(), QString());
    // After the language file, so that the fields are named in the captions' language.
    NameControlsAfterCaptions(this);
    EvernoteFinderList = std::make_shared<TEvernoteFinderList>();
    CustomScheme = std::make_unique<TOstrelCustomScheme>(AppTitle, QStringLiteral(TEMPRIL_RELAY_URL));
    FAccountLoader = new TAccountLoader(
        EvernoteFinderList, [this](const QString& username) { AppendUsername(username); }, this);
    EvernoteFinderListLoad();
}

void TGuidInputForm::FormDestroy()
{
    // The loader's workers end before the window's fields and list go away.
    delete FAccountLoader;
    FAccountLoader = nullptr;
    CustomScheme.reset();
    if (EvernoteFinderList) {
        EvernoteFinderList->Clear();
    }
}

void TGuidInputForm::EvernoteFinderListLoad()
{
    ui->UsernameEdit->clear();
    FAccountLoader->Start();
}

void TGuidInputForm::AppendUsername(const QString& username)
{
    const QString shown = ui->UsernameEdit->text();
    ui->UsernameEdit->setText(shown.isEmpty() ? username : shown + QStringLiteral(", ") + username);
}

void TGuidInputForm::GuidEditChange()
{
    QString guid;
    QString userId;
    ui->OpenButton->setEnabled(ui->GuidEdit->isEnabled() && ParseNoteLink(guid, userId));
}

bool TGuidInputForm::ParseNoteLink(QString& noteGuid, QString& userId) const
{
    TNoteLink link;
    if (!ParseNoteLinkText(ui->GuidEdit->text(), link)) {
        return false;
    }
    noteGuid = link.Guid;
    userId = link.UserId;
    return true;
}

std::shared_ptr<TEvernoteFinder> TGuidInputForm::FindFinderForLink(QString& noteGuid)
{
    QString userIdText;
    if (EvernoteFinderList->Count() == 0 || !ParseNoteLink(noteGuid, userIdText)) {
        return nullptr;
    }
    const QString message = LoadLanguageString(LanguageFilePath(), QStringLiteral("Dialog"),
                                               QStringLiteral("UserNotMatch"), QStringLiteral("User does not match."));
    const int userId = NoteLinkUserIdValue(userIdText);
    if (userId <= 0) {
        return nullptr;
    }
    const auto finders = EvernoteFinderList->Snapshot();
    for (const auto& finder : finders) {
        if (finder->UserId() == userId) {
            return finder;
        }
    }
    // No account can match while a library it needs is missing: the user's account is not the cause.
    if (const auto failure = NoteOpeningLibraryFailure()) {
        MessageDlgCenter(NoteOpeningLibraryText(*failure), TMsgDlgType::mtError, mbOK);
        return nullptr;
    }
    // The user's account is stored but not connected: the user matches, the connection is what is missing.
    if (const auto account = AccountOfUser(finders, userId)) {
        const bool connecting = account->ConnectionState() == TEvernoteFinder::TConnectionState::Connecting;
        MessageDlgCenter(UnconnectedAccountText(*account),
                         connecting ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
        return nullptr;
    }
    MessageDlgCenter(message, TMsgDlgType::mtInformation, mbOK);
    return nullptr;
}

void TGuidInputForm::OpenButtonClick()
{
    QString noteGuid;
    const std::shared_ptr<TEvernoteFinder> finder = FindFinderForLink(noteGuid);
    QApplication::processEvents();
    if (!finder) {
        return;
    }
    if (QWidget* open = FindOpenTimestampWindow(finder.get(), noteGuid)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    OpenNoteTimestampWindow(finder, noteGuid);
    QGuiApplication::restoreOverrideCursor();
}

void TGuidInputForm::PasteOpenButtonClick()
{
    ui->GuidEdit->setText(QGuiApplication::clipboard()->text());
    if (ui->OpenButton->isEnabled()) {
        OpenButtonClick();
    }
}

void TGuidInputForm::mn_ExitClick()
{
    close();
}

void TGuidInputForm::mn_PasteClick()
{
    if (focusWidget() == ui->GuidEdit) {
        ui->GuidEdit->paste();
    } else {
        ui->PasteOpenButton->click();
    }
}

void TGuidInputForm::mn_SetupClick()
{
    ShowSetupDialog();
}

void TGuidInputForm::mn_SetupAccountsClick()
{
    // Closing the dialog is also how an account whose connection failed (the network was down, say) is
    // connected again.
    if (ShowAccountListDialog(*this) || EvernoteFinderList->HasFailedConnection()) {
        EvernoteFinderListLoad();
    }
}

void TGuidInputForm::keyPressEvent(QKeyEvent* event)
{
    // Enter anywhere in the window clicks the default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        ui->PasteOpenButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
