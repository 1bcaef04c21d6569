/*
 * Recognizes a note link by its prefix and takes the user id and the GUID out of it with one of
 * two patterns, each compiled on first use. Both parts are kept as text; NoteLinkUserIdValue turns
 * the id into a number separately.
 */
#include "NoteLink.h"

#include "Errors.h"
#include "RegEx.h"
#include "StringRoutines.h"

namespace
{
const TRegEx& inAppPattern()
{
    static const TRegEx pattern(QStringLiteral("evernote:///view/([0-9]+)/[a-z][0-9]+/([a-zA-Z0-9\\-]+)/"));
    return pattern;
}

const TRegEx& webPattern()
{
    static const TRegEx pattern(
        QStringLiteral("https://[a-z0-9\\.]+/shard/[a-z][0-9]+/[a-z]+/([0-9]+)/([a-zA-Z0-9\\-]+)"));
    return pattern;
}
} // namespace

bool ParseNoteLinkText(const QString& text, TNoteLink& link)
{
    const QString trimmed = TrimText(text);
    if (!IsNotEmptyString(trimmed, false)) {
        return false;
    }
    const TRegEx* pattern = nullptr;
    if (trimmed.startsWith(QStringLiteral("evernote:///"))) {
        pattern = &inAppPattern();
    } else if (trimmed.startsWith(QStringLiteral("https://"))) {
        pattern = &webPattern();
    } else {
        return false;
    }
    // Text pasted from anywhere may hold broken UTF-16; such text is simply not a link.
    try {
        const auto match = pattern->Match(trimmed);
        if (!match) {
            return false;
        }
        link.UserId = match->GroupValue(1);
        link.Guid = match->GroupValue(2);
        return true;
    } catch (const ERegexError&) {
        // A regex error while matching means the text is not a link; it is not reported.
        return false;
    }
}

int NoteLinkUserIdValue(const QString& userIdText)
{
    bool ok = false;
    const int value = userIdText.toInt(&ok, 10);
    // Non-digits, a value past int's range, zero and negatives all give 0; "0" and "-5" both give
    // 0.
    return ok && value > 0 ? value : 0;
}
