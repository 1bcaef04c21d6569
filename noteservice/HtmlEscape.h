#pragma once

#include <QString>

// A text as it must stand in an HTML page to read as itself, in element text or in a quoted attribute
// value: "&", "<", ">", '"' and "'" as character references.
QString HtmlEscape(const QString& text);

// A file name as one relative URL path segment: every byte of its UTF-8 form but the unreserved characters
// percent-encoded, so that no name can act as a scheme, a query or a path of its own.
QString UrlPathSegmentEscape(const QString& name);
