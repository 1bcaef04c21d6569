#pragma once

#include <QString>

class QWidget;

// Translation of forms and message texts from the optional language file.
//
// Language files are not read yet: a form keeps its designed texts and every message its English default.

// Applies the language file's texts to the form's controls and menus (formName empty: the form's own name).
void LoadLanguageForm(QWidget* form, const QString& fileName, const QString& formName);
// The message text stored under section and key, or the default when there is none.
QString LoadLanguageString(const QString& fileName, const QString& section, const QString& key,
                           const QString& defaultText);
