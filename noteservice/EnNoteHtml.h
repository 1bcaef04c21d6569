#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The note content's markup (ENML) as an HTML page's: the en-note element as the body, attachment tags as
// embedded files or links, to-do boxes as check boxes and encrypted text as a locked span. Every value taken
// from a tag or a file name is escaped for where it stands; the note's own markup is kept as it is.

// The content's first en-note element, start tag through end tag, as a body element with the same
// attributes and children. Empty for content without an en-note element.
QString EnNoteToBody(const QString& content);

// What an attachment tag says about its file: hash and type empty when missing, height and width -1 when
// missing or beyond 32 bits.
struct TEnMediaTag
{
    QString Hash;
    QString Type;
    std::int32_t Height = -1;
    std::int32_t Width = -1;
};
TEnMediaTag ParseEnMediaTag(const QString& tag);

// The attachment file for a tag's hash: its name within the export folder and its size in bytes (-1 when
// there is none).
struct TAttachmentFile
{
    QString Name;
    qint64 Size = -1;
};
using TAttachmentLookup = std::function<TAttachmentFile(const QString& hash)>;

// Every self-closing attachment tag as an embed element, or for an application type other than PDF as a
// link around a grey block with the file's name and size.
QString RewriteEnMedia(const QString& page, const TAttachmentLookup& lookup);
// The two spellings of a to-do box with its state, as disabled check boxes.
QString RewriteEnTodo(const QString& page);
// Encrypted text as a span that carries cipher, length and the encrypted text in data attributes.
QString RewriteEnCrypt(const QString& page);
