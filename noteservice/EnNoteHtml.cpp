/*
 * Turns a note's ENML content into HTML: it cuts out the en-note element and rewrites attachment,
 * to-do and encrypted-text tags. Attachment and encrypted-text tags are found by regular
 * expressions and replaced in one left-to-right pass by ReplaceMatches. Small case-blind patterns
 * pull attribute values out of each tag, and those values are escaped before they go into the new
 * markup. Each rewrite takes and returns the whole page.
 */
#include "EnNoteHtml.h"

#include "DateSizeTexts.h"
#include "HtmlEscape.h"
#include "RegEx.h"
#include "StringRoutines.h"

namespace
{
// A single constant, because EnNoteToBody both searches for it and adds its length so the cut
// keeps the end tag.
const QString EnNoteEnd = QStringLiteral("</en-note>");

// Group 1 of the first match of a case-blind pattern, empty without one.
QString FirstGroup(const TRegEx& pattern, const QString& text)
{
    const std::optional<TRegEx::TMatch> match = pattern.Match(text);
    return match ? match->GroupValue(1) : QString();
}

std::int32_t DimensionOf(const TRegEx& pattern, const QString& tag)
{
    bool ok = false;
    // toInt fails on an empty group (attribute missing) and on a number beyond int, so
    // height="99999999999" gives -1 just as a missing height does.
    const int value = FirstGroup(pattern, tag).toInt(&ok);
    return ok ? value : -1;
}

// Each match of the pattern replaced by what replacement makes of it, in one pass from left to right. The
// replacement depends on the match's text alone, so this gives what replacing every occurrence of each
// match's text would, without a pass over the whole page per match.
template <typename F> QString ReplaceMatches(const QString& page, const TRegEx& pattern, F replacement)
{
    const QList<TRegEx::TMatch> matches = pattern.Matches(page);
    if (matches.isEmpty()) {
        return page;
    }
    QString result;
    result.reserve(page.size());
    // Relies on matches arriving in increasing, non-overlapping order. For the page "ab<x/>cd"
    // with one match at Index 2, Length 5, it copies "ab", then the replacement, sets copied to 7,
    // and then copies "cd".
    qsizetype copied = 0;
    for (const TRegEx::TMatch& match : matches) {
        result += QStringView(page).mid(copied, match.Index - copied);
        result += replacement(match);
        copied = match.Index + match.Length;
    }
    result += QStringView(page).mid(copied);
    return result;
}

QString DimensionAttributes(const TEnMediaTag& tag)
{
    // A PDF fills its frame whatever height and width the tag gives.
    if (tag.Type.compare(QStringLiteral("application/pdf"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral(" height=\"100%\" width=\"100%\"");
    }
    QString attrs;
    // -1 means the tag gave no usable value, so the attribute is left out; 0 is still written.
    if (tag.Height >= 0) {
        attrs += QStringLiteral(" height=\"%1\"").arg(tag.Height);
    }
    if (tag.Width >= 0) {
        attrs += QStringLiteral(" width=\"%1\"").arg(tag.Width);
    }
    return attrs;
}

bool IsDownloadType(const QString& type)
{
    // For example, application/zip becomes a download link, while image/png and application/pdf
    // are embedded.
    return type.contains(QStringLiteral("application/")) &&
           type.compare(QStringLiteral("application/pdf"), Qt::CaseInsensitive) != 0;
}

QString AttachmentHtml(const TEnMediaTag& tag, const TAttachmentFile& file)
{
    // The name is escaped first as a URL path segment and then for the attribute it stands in.
    const QString url = HtmlEscape(UrlPathSegmentEscape(file.Name));
    if (IsDownloadType(tag.Type)) {
        return QStringLiteral("<a href=\"") + url +
               QStringLiteral("\"><div style=\"display:inline-block;background-color:#cccccc;padding: 0.5em 2em "
                              "0.5em 2em;\" />") +
               HtmlEscape(file.Name) + QStringLiteral(" (") + HtmlEscape(FileSizeToStr(file.Size)) +
               QStringLiteral(")</div></a>");
    }
    return QStringLiteral("<embed src=\"") + url + QStringLiteral("\" ") + DimensionAttributes(tag) +
           QStringLiteral(" />");
}

QString LockedSpan(const TRegEx::TMatch& match)
{
    // Cipher and length are read from the whole matched tag; group 1 is the encrypted text between
    // the tags.
    static const TRegEx cipherPattern(QStringLiteral("cipher=\"([a-zA-Z0-9]+)\""), true);
    static const TRegEx lengthPattern(QStringLiteral("length=\"([0-9]+)\""), true);
    return QStringLiteral("<span class=\"encrypt\" data-cipher=\"") +
           HtmlEscape(FirstGroup(cipherPattern, match.Value)) + QStringLiteral("\" data-length=\"") +
           HtmlEscape(FirstGroup(lengthPattern, match.Value)) + QStringLiteral("\" data-crypt=\"") +
           HtmlEscape(match.GroupValue(1)) + QStringLiteral("\">&#x1f512;********</span>");
}
} // namespace

QString EnNoteToBody(const QString& content)
{
    const qsizetype start = content.indexOf(QStringLiteral("<en-note"));
    const qsizetype end = content.indexOf(EnNoteEnd);
    // A missing end tag gives -1 and so also lands here. With start 10 and end 50, the cut is 50 +
    // 10 - 10 = 60 characters, from index 10 through the end tag's last character.
    if (start < 0 || end < start) {
        return QString();
    }
    QString cut = content.mid(start, end + EnNoteEnd.size() - start);
    // Both spellings are needed: the bare start tag and the one followed by attributes, which are
    // kept.
    cut.replace(QStringLiteral("<en-note>"), QStringLiteral("<body>"));
    cut.replace(QStringLiteral("<en-note "), QStringLiteral("<body "));
    cut.replace(EnNoteEnd, QStringLiteral("</body>"));
    return cut;
}

TEnMediaTag ParseEnMediaTag(const QString& tag)
{
    static const TRegEx hashPattern(QStringLiteral("hash=\"([^\"]+)\""), true);
    static const TRegEx typePattern(QStringLiteral("type=\"([^\"]+)\""), true);
    static const TRegEx heightPattern(QStringLiteral("height=\"([0-9]+)\""), true);
    static const TRegEx widthPattern(QStringLiteral("width=\"([0-9]+)\""), true);
    return {FirstGroup(hashPattern, tag), FirstGroup(typePattern, tag), DimensionOf(heightPattern, tag),
            DimensionOf(widthPattern, tag)};
}

QString RewriteEnMedia(const QString& page, const TAttachmentLookup& lookup)
{
    // Not case-blind, and it matches only self-closing tags; the lookup runs once per matched tag.
    static const TRegEx mediaPattern(QStringLiteral("<en-media[^>]*\\/>"));
    return ReplaceMatches(page, mediaPattern, [&](const TRegEx::TMatch& match) {
        const TEnMediaTag tag = ParseEnMediaTag(match.Value);
        return AttachmentHtml(tag, lookup(tag.Hash));
    });
}

QString RewriteEnTodo(const QString& page)
{
    // Only these exact spellings, with a space before "/>", become check boxes.
    const QString checked = StrReplace(
        page, QStringLiteral("<en-todo checked=\"true\" />"),
        QStringLiteral("<input type=\"checkbox\" disabled=\"disabled\" checked=\"checked\" />"), false, true);
    return StrReplace(checked, QStringLiteral("<en-todo checked=\"false\" />"),
                      QStringLiteral("<input type=\"checkbox\" disabled=\"disabled\" />"), false, true);
}

QString RewriteEnCrypt(const QString& page)
{
    // The encrypted text may not contain '<', so the match cannot run past its own end tag.
    static const TRegEx cryptPattern(QStringLiteral("<en-crypt [^>]*>([^<]*)<\\/en-crypt>"), true);
    return ReplaceMatches(page, cryptPattern, LockedSpan);
}
