/*
 * Reads and writes a form's translated texts in an XML settings file, under "Language/" followed
 * by the form's name. TOstrelLanguage opens the file in its constructor, and FXmlEnable is set
 * only when that succeeds. Without it, LoadString returns the default and SaveString returns at
 * once. LoadLanguageForm and LoadLanguageString check that the file exists, then build a
 * short-lived instance for each call.
 */
#include "Ostrel64.Language.h"

#include <QFileInfo>
#include <QWidget>

#include "Errors.h"
#include "MessageDlgCenter.h"

namespace
{
const QString LanguageSection = QStringLiteral("Language/");

// A file the language routines read: something that exists and is no folder (a folder never opens as one).
bool languageFileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}
} // namespace

TOstrelLanguage::TOstrelLanguage(QWidget* winControl, const QString& xmlFile, const QString& formName)
    : FWinControl(winControl)
{
    try {
        FXmlFile = std::make_unique<TXMLIniFileOstrel>(xmlFile);
    } catch (const ETemprilError& error) {
        // A file that fails to load is reported to the user; FXmlEnable and the form name are then
        // left unset.
        MessageDlg(xmlFile + QStringLiteral("\r\n") + error.Message(), TMsgDlgType::mtError, mbOK);
        return;
    }
    FXmlFile->SetAutoUpdate(false);
    PropertyNames = {QStringLiteral("Caption"), QStringLiteral("Text"), QStringLiteral("Hint")};
    // The name comes from the argument when it holds non-blank text, else from the control's
    // object name, else "_default"; e.g. "  " with no control gives "_default".
    if (!formName.trimmed().isEmpty())
        FFormName = formName;
    else if (winControl)
        FFormName = winControl->objectName();
    else
        FFormName = QStringLiteral("_default");
    FXmlEnable = true;
}

TOstrelLanguage::~TOstrelLanguage() = default;

QString TOstrelLanguage::FormSectionPath() const
{
    return LanguageSection + FFormName;
}

QString TOstrelLanguage::ReadText(const QString& tagName, const QString& defaultText, TXmlNode node) const
{
    try {
        return FXmlFile->ReadString(tagName, defaultText, node);
    } catch (const EXmlError&) {
        return defaultText;
    }
}

bool TOstrelLanguage::ReadList(const QString& tagName, QStringList& list, TXmlNode node) const
{
    // A missing tag returns false before reading and leaves list untouched; list is replaced only
    // after a whole read succeeds.
    if (!FXmlFile->ChildNodeByName(tagName, node))
        return false;
    try {
        QStringList read;
        FXmlFile->ReadStrings(tagName, read, node);
        list = read;
        return true;
    } catch (const EXmlError&) {
        return false;
    }
}

QString TOstrelLanguage::LoadString(const QString& path, const QString& key, const QString& defaultText)
{
    // OpenNode is called here with false, while SaveString passes true.
    if (!FXmlEnable || !FXmlFile->OpenNode(LanguageSection + path, false))
        return defaultText;
    return ReadText(key, defaultText, {});
}

void TOstrelLanguage::SaveString(const QString& path, const QString& key, const QString& value)
{
    if (!FXmlEnable)
        return;
    FXmlFile->OpenNode(LanguageSection + path, true);
    FXmlFile->WriteString(key, value);
    FXmlFile->UpdateFile();
}

void LoadLanguageForm(QWidget* form, const QString& fileName, const QString& formName)
{
    if (!languageFileExists(fileName))
        return;
    // The form serves as the name fallback; a non-empty formName replaces that name through
    // SetFormName.
    TOstrelLanguage language(form, fileName, QString());
    if (!formName.isEmpty())
        language.SetFormName(formName);
    language.Load();
}

QString LoadLanguageString(const QString& fileName, const QString& section, const QString& key,
                           const QString& defaultText)
{
    if (!languageFileExists(fileName))
        return defaultText;
    TOstrelLanguage language(nullptr, fileName, QString());
    return language.LoadString(section, key, defaultText);
}
