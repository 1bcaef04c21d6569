#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "Ostrel64.XmlFile.h"

class QWidget;

// The optional language file: an XML store whose section "Language" holds, per form, the texts of the form's
// controls and menus nested as they are placed, and message texts by path and key. Each object serves one
// operation on a freshly opened file.
class TOstrelLanguage
{
public:
    // Opens the file. A file that cannot be opened is reported in an error box (its path, then the reason);
    // the object then does nothing. The form name: formName unless blank, else the control's name, else
    // "_default".
    TOstrelLanguage(QWidget* winControl, const QString& xmlFile, const QString& formName);
    ~TOstrelLanguage();
    TOstrelLanguage(const TOstrelLanguage&) = delete;
    TOstrelLanguage& operator=(const TOstrelLanguage&) = delete;

    const QString& FormName() const { return FFormName; }
    void SetFormName(const QString& formName) { FFormName = formName; }
    // Whether the file was opened.
    bool XmlEnable() const { return FXmlEnable; }

    // Applies the file's texts to the form (called without arguments) and, level by level, to the controls
    // placed on it. False when the file is not open or holds no section for the form. Where an element stands
    // in the place of a text or a list, that text or list counts as missing.
    bool Load(QWidget* parent = nullptr, TXmlNode parentNode = {});
    // The message text under "Language" / path / key, or the default.
    QString LoadString(const QString& path, const QString& key, const QString& defaultText);
    // Writes the form's texts into the file in the layout Load reads; the file is written when the object is
    // freed. False when the file is not open.
    bool Save(QWidget* parent = nullptr, TXmlNode parentNode = {});
    // Writes one message text and saves the file at once.
    void SaveString(const QString& path, const QString& key, const QString& value);

private:
    bool LoadSpecialControl(QWidget* control, TXmlNode node);
    bool SaveSpecialControl(QWidget* control, TXmlNode node);
    bool LoadMenuItems(QWidget* menu, TXmlNode node);
    bool SaveMenuItems(QWidget* menu, TXmlNode node);
    void LoadGenericTexts(QWidget* control, TXmlNode node);
    void SaveGenericTexts(QWidget* control, TXmlNode node);
    // ReadString and ReadStrings that take an element in the place of a text as a missing value.
    QString ReadText(const QString& tagName, const QString& defaultText, TXmlNode node) const;
    bool ReadList(const QString& tagName, QStringList& list, TXmlNode node) const;
    QString FormSectionPath() const;

    QWidget* FWinControl;
    std::unique_ptr<TXMLIniFileOstrel> FXmlFile;
    QStringList PropertyNames;
    QString FFormName;
    bool FXmlEnable = false;
};

// Applies the language file to the form when the file exists (formName empty: the form's own object name).
void LoadLanguageForm(QWidget* form, const QString& fileName, const QString& formName);
// The message text under section and key in the language file, or the default when there is no file or text.
QString LoadLanguageString(const QString& fileName, const QString& section, const QString& key,
                           const QString& defaultText);
