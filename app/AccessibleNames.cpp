#include "AccessibleNames.h"

#include <QLabel>
#include <QRegularExpression>

QString SpokenCaption(const QString& caption)
{
    static const QRegularExpression bracketedAccelerator(QStringLiteral("\\s*[(（]&[^&][)）]"));
    static const QRegularExpression endingColon(QStringLiteral("\\s*[:：]\\s*$"));
    QString text = caption;
    text.remove(bracketedAccelerator);
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        spoken += text.at(i);
    }
    return spoken.remove(endingColon).trimmed();
}

void NameControlsAfterLabels(QWidget* window)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (QWidget* control = label->buddy())
            control->setAccessibleName(SpokenCaption(label->text()));
    }
}

void NameWithQualifier(QWidget* control, const QString& caption, const QString& qualifier)
{
    control->setAccessibleName(SpokenCaption(caption) + QStringLiteral(" (") + SpokenCaption(qualifier) +
                               QLatin1Char(')'));
}
