#include "LinkCaption.h"

#include <QRegularExpression>

QString LinkCaptionText(const QString& labelText)
{
    // One link around the whole caption; a caption that holds further markup is taken as plain text.
    static const QRegularExpression wholeLink(QStringLiteral("^\\s*<a\\b[^>]*>([^<]*)</a>\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wholeLink.match(labelText);
    return match.hasMatch() ? match.captured(1) : labelText;
}

QString LinkCaptionMarkup(const QString& caption)
{
    QString markup = QStringLiteral("<a href=\"#\">");
    bool underlined = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QString letter(caption.at(i));
        if (letter == QLatin1String("&") && i + 1 < caption.size()) {
            letter = caption.at(++i);
            if (letter != QLatin1String("&") && !underlined) {
                underlined = true;
                markup += QStringLiteral("<u>") + letter.toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        } else if (letter == QLatin1String("&")) {
            continue;
        }
        markup += letter.toHtmlEscaped();
    }
    return markup + QStringLiteral("</a>");
}
