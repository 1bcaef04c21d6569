#pragma once

#include <QString>

// A note link split into the id of the user whose account holds the note and the note's GUID, both exactly
// as they stand in the link.
struct TNoteLink
{
    QString UserId;
    QString Guid;
};

// Reads an in-app link ("evernote:///view/…/") or a web link ("https://…/shard/…"); blanks and control
// characters around the text are ignored. False when the text is not a note link.
bool ParseNoteLinkText(const QString& text, TNoteLink& link);
// The link's user id as a positive 32-bit number; 0 when it is not one.
int NoteLinkUserIdValue(const QString& userIdText);
