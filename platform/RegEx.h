#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QList>
#include <QString>

// A Perl-compatible regular expression over UTF-16 text, compiled once and matched many times.
//
// The pattern is compiled in UTF mode with every Unicode line end (CR, LF, CR LF, VT, FF, NEL, U+2028,
// U+2029) as newline; ^ and $ refer to the whole subject ($ also before a line end that ends it); \d, \w, \s
// and class ranges match ASCII only; matching is case-sensitive unless asked otherwise. Offsets are counted
// in UTF-16 code units. An empty match is never reported: a search looks for a non-empty one instead.
// A compiled expression is immutable, so one object may be matched from several threads at once.
// A subject text checked once as UTF-16, so that any number of expressions can search it without each
// checking the whole text again.
//
// A subject may also be UTF-8 bytes, searched where they lie: a long text then needs no UTF-16 copy. Such a
// subject gives the same matches and group texts as the same bytes converted to UTF-16.
class TRegExSubject
{
public:
    // Raises ERegexError when the text holds a lone surrogate.
    explicit TRegExSubject(QString text);
    // The bytes as UTF-8, without a UTF-16 copy; they must outlive the subject. A byte-order mark at their
    // start is skipped, as the conversion to UTF-16 skips it. Nothing when they are not well-formed UTF-8
    // (which the conversion would change).
    static std::optional<TRegExSubject> FromUtf8(std::string_view bytes);

    const QString& Text() const { return FText; }
    bool IsUtf8() const { return FIsUtf8; }
    std::string_view Utf8() const { return FUtf8; }

private:
    TRegExSubject() = default;

    QString FText;
    std::string_view FUtf8;
    bool FIsUtf8 = false;
};

class TRegEx
{
public:
    // One capturing group of a match; group 0 is the whole match.
    struct TGroup
    {
        QString Value;        // the captured text (its last capture when the group repeats), empty when unset
        qsizetype Index = -1; // offset of the capture in the subject, -1 when the group took no part
        qsizetype Length = 0;
        bool Success = false; // whether the group took part in the match
    };

    struct TMatch
    {
        QString Value;
        qsizetype Index = 0;
        qsizetype Length = 0;
        // Group 0 (the whole match) up to the highest-numbered group that took part in the match; a trailing
        // group that did not take part is not listed, one in the middle is listed unset.
        QList<TGroup> Groups;

        // One more than the number of the highest group that took part in the match.
        int GroupCount() const { return static_cast<int>(Groups.size()); }
        // The text of group n; empty when the group took no part or lies beyond GroupCount().
        QString GroupValue(int n) const;
    };

    // A match as the search reports it to a visitor: views into the subject, valid only during that call.
    class TMatchView
    {
    public:
        TMatchView(const QString& subject, const std::size_t* ovector, int groupCount)
            : FSubject(&subject), FOvector(ovector), FGroupCount(groupCount)
        {
        }
        // A match in UTF-8 bytes; its group texts are made in decoded, one buffer per group.
        TMatchView(std::string_view subject, const std::size_t* ovector, int groupCount,
                   std::vector<std::u16string>& decoded)
            : FUtf8(subject), FOvector(ovector), FGroupCount(groupCount), FDecoded(&decoded)
        {
        }
        // One more than the number of the highest group that took part in the match.
        int GroupCount() const { return FGroupCount; }
        // The text of group n; empty when the group took no part or lies beyond GroupCount().
        QStringView GroupValue(int n) const;

    private:
        const QString* FSubject = nullptr;
        std::string_view FUtf8;
        const std::size_t* FOvector;
        int FGroupCount;
        std::vector<std::u16string>* FDecoded = nullptr;
    };
    using TMatchVisitor = std::function<void(const TMatchView&)>;

    // Compiles the pattern; raises ERegexError with the library's message and offset when it does not compile.
    explicit TRegEx(const QString& pattern, bool caseInsensitive = false);

    // The first match from the left, or nothing.
    std::optional<TMatch> Match(const QString& subject) const;
    // Every non-overlapping, non-empty match from left to right; each search starts where the previous
    // match ended. Raises ERegexError when the subject is not valid UTF-16 (a lone surrogate) or when a
    // search fails (for instance by exceeding the backtracking limit).
    QList<TMatch> Matches(const QString& subject) const;
    // The same over a subject that has been checked already.
    QList<TMatch> Matches(const TRegExSubject& subject) const;
    // The same matches handed one by one to visit, none of them kept, so that a search of a long text with
    // many matches needs no more memory than one match.
    void VisitMatches(const TRegExSubject& subject, const TMatchVisitor& visit) const;

    // The number of capturing groups the pattern defines, plus one for the whole match.
    int GroupCount() const;
    const QString& Pattern() const { return FPattern; }

private:
    struct TCompiled;

    // Calls onMatch with the match's offsets and group count for each match in order until it returns false.
    template <typename F> void ForEachMatch(const QString& subject, bool checked, F onMatch) const;
    // The same for a UTF-8 subject; false (nothing searched) when the pattern has no UTF-8 form.
    template <typename F> bool ForEachUtf8Match(std::string_view subject, F onMatch) const;

    QString FPattern;
    std::shared_ptr<const TCompiled> FCompiled;
};
