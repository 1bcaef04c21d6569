/*
 * Escapes text for HTML pages and file names for URL path segments.
 */
#include "HtmlEscape.h"

#include <QUrl>

QString HtmlEscape(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    // Qt's toHtmlEscaped leaves apostrophes as they are.
    return escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString UrlPathSegmentEscape(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}
