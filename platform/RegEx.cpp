#include "RegEx.h"

#include "Errors.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{
QString ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof(buffer) / sizeof(buffer[0]));
    if (length < 0)
        return QStringLiteral("regular expression error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

[[noreturn]] void RaiseError(int code, qsizetype offset)
{
    throw ERegexError(QStringLiteral("%1 at offset %2").arg(ErrorText(code)).arg(offset));
}

using TMatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

TRegEx::TGroup MakeGroup(const QString& subject, const PCRE2_SIZE* ovector, int n)
{
    TRegEx::TGroup group;
    const PCRE2_SIZE start = ovector[2 * n];
    if (start == PCRE2_UNSET)
        return group;
    group.Index = static_cast<qsizetype>(start);
    group.Length = static_cast<qsizetype>(ovector[2 * n + 1] - start);
    group.Value = subject.mid(group.Index, group.Length);
    group.Success = true;
    return group;
}

// Where the next search starts. A non-empty match always moves on; the guard keeps a match that ends at or
// before the search start (\K tricks) from looping, stepping over one whole character.
PCRE2_SIZE NextOffset(PCRE2_SPTR text, PCRE2_SIZE length, PCRE2_SIZE offset, PCRE2_SIZE matchEnd)
{
    if (matchEnd > offset)
        return matchEnd;
    const bool pair = offset + 1 < length && (text[offset] & 0xFC00) == 0xD800 && (text[offset + 1] & 0xFC00) == 0xDC00;
    return offset + (pair ? 2 : 1);
}

TRegEx::TMatch MakeMatch(const QString& subject, const PCRE2_SIZE* ovector, int groupCount)
{
    TRegEx::TMatch match;
    match.Groups.reserve(groupCount);
    for (int n = 0; n < groupCount; ++n)
        match.Groups.append(MakeGroup(subject, ovector, n));
    match.Value = match.Groups[0].Value;
    match.Index = match.Groups[0].Index;
    match.Length = match.Groups[0].Length;
    return match;
}
} // namespace

struct TRegEx::TCompiled
{
    pcre2_code* Code = nullptr;
    ~TCompiled() { pcre2_code_free(Code); }
};

TRegEx::TRegEx(const QString& pattern, bool caseInsensitive) : FPattern(pattern)
{
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    if (!context)
        throw ERegexError(QStringLiteral("out of memory compiling a regular expression"));
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);

    const uint32_t options = PCRE2_UTF | (caseInsensitive ? PCRE2_CASELESS : 0u);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_shared<TCompiled>();
    compiled->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), pattern.size(), options, &error,
                                   &errorOffset, context.get());
    if (!compiled->Code)
        RaiseError(error, static_cast<qsizetype>(errorOffset));
    // The interpreter stays the fallback when JIT is unavailable on this machine.
    pcre2_jit_compile(compiled->Code, PCRE2_JIT_COMPLETE);
    FCompiled = std::move(compiled);
}

int TRegEx::GroupCount() const
{
    uint32_t captures = 0;
    pcre2_pattern_info(FCompiled->Code, PCRE2_INFO_CAPTURECOUNT, &captures);
    return static_cast<int>(captures) + 1;
}

template <typename F> void TRegEx::ForEachMatch(const QString& subject, bool checked, F onMatch) const
{
    TMatchData data(pcre2_match_data_create_from_pattern(FCompiled->Code, nullptr), &pcre2_match_data_free);
    if (!data)
        throw ERegexError(QStringLiteral("out of memory matching a regular expression"));
    const auto text = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    const auto length = static_cast<PCRE2_SIZE>(subject.size());
    PCRE2_SIZE offset = 0;
    // The first search validates the whole subject as UTF-16 (it starts at 0, so the check covers all of it);
    // later searches of the same subject skip that check, which would otherwise make a search over a long
    // text with many matches quadratic.
    uint32_t check = checked ? PCRE2_NO_UTF_CHECK : 0;
    while (offset <= length) {
        int rc = pcre2_match(FCompiled->Code, text, length, offset, PCRE2_NOTEMPTY | check, data.get(), nullptr);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = pcre2_match(FCompiled->Code, text, length, offset, PCRE2_NOTEMPTY | PCRE2_NO_JIT | check, data.get(),
                             nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return;
        if (rc < 0)
            RaiseError(rc, static_cast<qsizetype>(rc <= PCRE2_ERROR_UTF16_ERR1 && rc >= PCRE2_ERROR_UTF16_ERR3
                                                      ? pcre2_get_startchar(data.get())
                                                      : offset));
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        if (!onMatch(ovector, rc))
            return;
        check = PCRE2_NO_UTF_CHECK;
        offset = NextOffset(text, length, offset, ovector[1]);
    }
}

std::optional<TRegEx::TMatch> TRegEx::Match(const QString& subject) const
{
    std::optional<TMatch> first;
    ForEachMatch(subject, false, [&](const PCRE2_SIZE* ovector, int groupCount) {
        first = MakeMatch(subject, ovector, groupCount);
        return false;
    });
    return first;
}

QList<TRegEx::TMatch> TRegEx::Matches(const QString& subject) const
{
    QList<TMatch> all;
    ForEachMatch(subject, false, [&](const PCRE2_SIZE* ovector, int groupCount) {
        all.append(MakeMatch(subject, ovector, groupCount));
        return true;
    });
    return all;
}

QList<TRegEx::TMatch> TRegEx::Matches(const TRegExSubject& subject) const
{
    QList<TMatch> all;
    ForEachMatch(subject.Text(), true, [&](const PCRE2_SIZE* ovector, int groupCount) {
        all.append(MakeMatch(subject.Text(), ovector, groupCount));
        return true;
    });
    return all;
}

void TRegEx::VisitMatches(const TRegExSubject& subject, const TMatchVisitor& visit) const
{
    ForEachMatch(subject.Text(), true, [&](const PCRE2_SIZE* ovector, int groupCount) {
        visit(TMatchView(subject.Text(), ovector, groupCount));
        return true;
    });
}

QStringView TRegEx::TMatchView::GroupValue(int n) const
{
    if (n < 0 || n >= FGroupCount || FOvector[2 * n] == PCRE2_UNSET || FOvector[2 * n + 1] < FOvector[2 * n])
        return {};
    return QStringView(FSubject).sliced(static_cast<qsizetype>(FOvector[2 * n]),
                                        static_cast<qsizetype>(FOvector[2 * n + 1] - FOvector[2 * n]));
}

TRegExSubject::TRegExSubject(QString text) : FText(std::move(text))
{
    const char16_t* units = reinterpret_cast<const char16_t*>(FText.utf16());
    const qsizetype length = FText.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if ((unit & 0xFC00) == 0xD800 && i + 1 < length && (units[i + 1] & 0xFC00) == 0xDC00) {
            ++i;
        } else if ((unit & 0xF800) == 0xD800) {
            throw ERegexError(QStringLiteral("a lone surrogate in UTF-16 text at offset %1").arg(i));
        }
    }
}

QString TRegEx::TMatch::GroupValue(int n) const
{
    return n >= 0 && n < Groups.size() ? Groups[n].Value : QString();
}
