#include "SetupFormUnit.h"

#include "ui_SetupForm.h"

#include "AccessibleNames.h"
#include "ApplicationObject.h"
#include "EnTimestampConst.h"
#include "FocusFrame.h"
#include "KeyboardAccess.h"
#include "LinkCaption.h"
#include "MessageDlgCenter.h"
#include "OpenFailureBox.h"
#include "Ostrel64.Language.h"
#include "PatternFile.h"
#include "ShellExecuteOpen.h"
#include "StringRoutines.h"
#include "VersionText.h"

#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTextBlock>

namespace
{
const QString SettingsSection = QStringLiteral("Etc");
const QString AlwaysCreatedEqUpdatedKey = QStringLiteral("AlwaysCreatedEqUpdated");
const QString PastDateOnlyKey = QStringLiteral("PastDateOnly");

// The memo's text with its lines joined by CR LF, character for character: the block texts, since the
// editor's plain text turns no-break spaces into blanks.
QString MemoText(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QStringLiteral("\r\n"));
}

// The memo shows one line per line of the file, whatever line ends the file has. A file that cannot be read
// leaves the memo empty, as a missing one does, and not with the built-in patterns: the memo shows what the
// file holds, and no Save should write patterns that the user never saw in it. The result is what the user
// is told then, empty when the file was read.
QString LoadMemo(QPlainTextEdit* memo, const QString& path, const QString& caption)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    try {
        const std::optional<QString> text = ReadPatternText(path);
        memo->setPlainText(text ? QString(*text).replace(lineBreak, QStringLiteral("\n")) : QString());
    } catch (const EPatternFileError& error) {
        return error.Message() +
               QStringLiteral("\r\nThe %1 box starts empty; Save replaces the file with its text.").arg(caption);
    }
    return QString();
}
} // namespace

TSetupForm::TSetupForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SetupForm>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->SaveButton, &QPushButton::clicked, this, &TSetupForm::SaveButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ProfileLinkLabel, &QLabel::linkActivated, this, &TSetupForm::ProfileLinkLabelLinkClick);
    FormCreate();
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

TSetupForm::~TSetupForm() = default;

void TSetupForm::FormCreate()
{
    LoadLanguageForm(this, LanguageFilePath(), QString());
    MakeProfileLink();
    NameControls();
    PressFocusedButtonsOnEnter(this);
    ShowFocusFrameWhenNoneShows(ui->_AboutMemo);
    TakeFocusOnTheTabsOnly();
}

// The page control would be a stop of its own for a screen reader, one without a name that hands its focus
// on to the tabs: only the tabs and the pages' controls take the focus.
void TSetupForm::TakeFocusOnTheTabsOnly()
{
    // Qt hands a widget's focus policy on to the widget that takes its focus, here the tabs.
    ui->PageControl1->setFocusPolicy(Qt::NoFocus);
    for (QTabBar* tabs : ui->PageControl1->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        tabs->setFocusPolicy(Qt::TabFocus);
}

// After the language file, so that the names are spoken in the captions' language.
void TSetupForm::NameControls()
{
    NameControlsAfterCaptions(this);
    // The About text has no label of its own: its page's title stands for one.
    ui->_AboutMemo->setAccessibleName(
        SpokenCaption(ui->PageControl1->tabText(ui->PageControl1->indexOf(ui->TabSheet2))));
    ui->ProfileLinkLabel->setAccessibleName(SpokenCaption(LinkCaptionOf(ui->ProfileLinkLabel)));
}

// The label shows exactly one link, whether its caption is the designed link or a plain text from the
// language file; its accelerator opens the folder as a click does.
void TSetupForm::MakeProfileLink()
{
    auto* shortcut = new QShortcut(ui->ProfileLinkLabel);
    shortcut->setObjectName(QStringLiteral("ProfileLinkShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &TSetupForm::ProfileLinkLabelLinkClick);
    ShowCaptionAsLink(ui->ProfileLinkLabel);
}

void TSetupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSetupForm::FormShow()
{
    ui->PageControl1->setCurrentWidget(ui->TabSheet3);
    // The first control of the page, so that the focus is visible and a screen reader says where it is.
    ui->RegExpDateMemo->setFocus(Qt::OtherFocusReason);
    ui->_AboutMemo->setPlainText(
        StrReplace(ui->_AboutMemo->toPlainText(), QStringLiteral("$version$"), GetExeFileVersion(), true, true));
}

QString TSetupForm::LoadSettings()
{
    const TIniFile settings = OpenSettingsFile();
    ui->AlwaysCreatedEqUpdatedCheckBox->setChecked(
        settings.ReadBool(SettingsSection, AlwaysCreatedEqUpdatedKey, false));
    ui->PastDateOnlyDefaultCheckBox->setChecked(settings.ReadBool(SettingsSection, PastDateOnlyKey, true));
    QStringList unread{LoadMemo(ui->RegExpDateMemo, DateRegexFilePath(), SpokenCaption(ui->RegExpDateLabel->text())),
                       LoadMemo(ui->RegExpTimeMemo, TimeRegexFilePath(), SpokenCaption(ui->RegExpTimeLabel->text()))};
    unread.removeAll(QString());
    return unread.join(QStringLiteral("\r\n"));
}

void TSetupForm::CheckPatterns() const
{
    const std::pair<const QLabel*, const QPlainTextEdit*> boxes[] = {{ui->RegExpDateLabel, ui->RegExpDateMemo},
                                                                     {ui->RegExpTimeLabel, ui->RegExpTimeMemo}};
    for (const auto& [label, memo] : boxes) {
        try {
            // Split as a note load splits the file, so that the lines are those it would compile.
            CompilePatternLines(SplitPatternLines(MemoText(memo)));
        } catch (const EPatternLineError& error) {
            throw ETemprilError(SpokenCaption(label->text()) + QStringLiteral(", ") + error.Message() +
                                QStringLiteral("\r\nNothing has been saved."));
        }
    }
}

void TSetupForm::SaveSettings()
{
    TIniFile settings = OpenSettingsFile();
    settings.WriteBool(SettingsSection, AlwaysCreatedEqUpdatedKey, ui->AlwaysCreatedEqUpdatedCheckBox->isChecked());
    settings.WriteBool(SettingsSection, PastDateOnlyKey, ui->PastDateOnlyDefaultCheckBox->isChecked());
    WritePatternFile(DateRegexFilePath(), MemoText(ui->RegExpDateMemo));
    WritePatternFile(TimeRegexFilePath(), MemoText(ui->RegExpTimeMemo));
}

void TSetupForm::SaveButtonClick()
{
    try {
        CheckPatterns();
        SaveSettings();
    } catch (const std::exception& error) {
        MessageDlgCenter(QString::fromUtf8(error.what()), TMsgDlgType::mtError, mbOK, this);
        return;
    }
    accept();
}

void TSetupForm::ProfileLinkLabelLinkClick()
{
    const QString folder = ProfileFolder();
    ShellExecuteOpenReported(folder, [folder](const QString& reason) { ShowProfileFolderOpenFailure(folder, reason); });
}

bool ShowSetupDialog()
{
    // The main window owns the dialog; should it go first, the dialog goes with it.
    QPointer<TSetupForm> dialog = new TSetupForm(ApplicationMainForm());
    const QString unread = dialog->LoadSettings();
    if (!unread.isEmpty())
        MessageDlgCenter(unread, TMsgDlgType::mtError, mbOK);
    const bool saved = dialog && dialog->exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    return saved;
}
