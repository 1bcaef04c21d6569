#include "Ostrel64.Language.h"

void LoadLanguageForm(QWidget* /*form*/, const QString& /*fileName*/, const QString& /*formName*/) {}

QString LoadLanguageString(const QString& /*fileName*/, const QString& /*section*/, const QString& /*key*/,
                           const QString& defaultText)
{
    return defaultText;
}
