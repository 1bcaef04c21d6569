/*
 * Wraps the PCRE2 library for Qt text. The constructor compiles the pattern into 16-bit code held
 * in a shared TCompiled, and fails with ERegexError when it does not compile. ForEachMatch runs
 * pcre2_match in a loop with PCRE2_NOTEMPTY, moving on with NextOffset, and hands each offset
 * vector to a callback. The callback builds a TMatch for Match and Matches, or a TMatchView for
 * VisitMatches. UTF-8 subjects use an 8-bit form of the pattern, compiled lazily once, and group
 * texts are decoded only when asked for. TRegExSubject validates its text once, so that searches
 * can pass PCRE2_NO_UTF_CHECK.
 */
#include "RegEx.h"

#include <mutex>

#include "Errors.h"

// The width must be defined before pcre2.h so that the unsuffixed names resolve to the 16-bit
// library, which matches QString's UTF-16; the _8 names used for UTF-8 subjects are declared as
// well.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{
QString ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    // The buffer size is given in code units, not bytes. A negative result, from an unknown code
    // or a buffer too small, falls back to printing the bare number.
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

// ovector holds a start and end offset pair for each group. An unset start leaves the group at its
// defaults (Index -1, Success false). Example: a pair (4, 9) for group 1 gives Index 4, Length 5
// and the five code units from offset 4.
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
    // Example: at offset 3 with text[3] = 0xD83D and text[4] = 0xDE00, the next search starts at
    // 5, so an offset never falls between the two halves of a surrogate pair.
    const bool pair = offset + 1 < length && (text[offset] & 0xFC00) == 0xD800 && (text[offset + 1] & 0xFC00) == 0xDC00;
    return offset + (pair ? 2 : 1);
}

TRegEx::TMatch MakeMatch(const QString& subject, const PCRE2_SIZE* ovector, int groupCount)
{
    TRegEx::TMatch match;
    // groupCount is pcre2_match's return value, one more than the highest group that was set, so
    // trailing unset groups are never listed. Match data sized from the pattern makes it at least
    // 1, so Groups[0] is always present.
    match.Groups.reserve(groupCount);
    for (int n = 0; n < groupCount; ++n)
        match.Groups.append(MakeGroup(subject, ovector, n));
    match.Value = match.Groups[0].Value;
    match.Index = match.Groups[0].Index;
    match.Length = match.Groups[0].Length;
    return match;
}
} // namespace

// Shared through a shared_ptr to const by every copy of a TRegEx. The UTF-8 fields are the only
// part written after construction, and only inside call_once.
struct TRegEx::TCompiled
{
    pcre2_code* Code = nullptr;
    bool CaseInsensitive = false;
    // The same pattern for UTF-8 subjects, compiled at the first such search; null when it has no UTF-8 form.
    mutable std::once_flag Utf8Once;
    mutable pcre2_code_8* Utf8Code = nullptr;

    ~TCompiled()
    {
        // pcre2_code_free returns at once on null, so a UTF-8 form that was never compiled needs
        // no check.
        pcre2_code_free(Code);
        pcre2_code_free_8(Utf8Code);
    }
};

namespace
{
// The pattern compiled for UTF-8 subjects with the same settings, or null. \C (one code unit) would match
// differently in UTF-8, so a pattern using it has no UTF-8 form and its subjects are searched as UTF-16.
pcre2_code_8* CompileUtf8(const QString& pattern, bool caseInsensitive)
{
    std::unique_ptr<pcre2_compile_context_8, decltype(&pcre2_compile_context_free_8)> context(
        pcre2_compile_context_create_8(nullptr), &pcre2_compile_context_free_8);
    if (!context)
        return nullptr;
    // The same newline setting as the UTF-16 compile, so both forms agree on ^, $ and line ends.
    pcre2_set_newline_8(context.get(), PCRE2_NEWLINE_ANY);
    const QByteArray utf8 = pattern.toUtf8();
    // PCRE2_NEVER_BACKSLASH_C makes the compile fail for a pattern using \C. Such a pattern gets
    // null here and is always searched as UTF-16.
    const uint32_t options = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C | (caseInsensitive ? PCRE2_CASELESS : 0u);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_8* code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(utf8.constData()), utf8.size(), options, &error,
                                         &errorOffset, context.get());
    // A failed JIT compile is ignored; the interpreter is then used.
    if (code)
        pcre2_jit_compile_8(code, PCRE2_JIT_COMPLETE);
    return code;
}

// Where the next search of a UTF-8 subject starts: as NextOffset, stepping over one whole character.
PCRE2_SIZE NextUtf8Offset(std::string_view text, PCRE2_SIZE offset, PCRE2_SIZE matchEnd)
{
    if (matchEnd > offset)
        return matchEnd;
    // Steps past the byte at offset and then past every continuation byte (10xxxxxx). Example: on
    // C3 A9 41 with offset 0, the step goes to 1, A9 is a continuation byte, so the next search
    // starts at 2.
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        ++offset;
    return offset;
}

// Well-formed UTF-8 as the Unicode standard defines it (no overlong forms, surrogates or values past
// U+10FFFF), exactly what PCRE2 accepts and what converts to UTF-16 unchanged.
bool IsWellFormedUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Lead bytes 80 to C1 (stray continuations and overlong two-byte forms) and F5 to FF (past
        // U+10FFFF) reach the final branch and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // The second byte's range closes the remaining gaps. After E0 it must be A0..BF (no
            // overlong form), after ED 80..9F (no surrogates), after F0 90..BF, and after F4
            // 80..8F (nothing past U+10FFFF).
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test catches a sequence cut off by the end of the text before p[1] is read.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        // Bytes after the second only need the 10xxxxxx form.
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += length;
    }
    return true;
}

// Well-formed UTF-8 (whole characters) as UTF-16, into out.
void DecodeUtf8(std::string_view text, std::u16string& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        // The lead byte is trusted to give the length, because the input passed IsWellFormedUtf8
        // and holds whole characters.
        const int length = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t value = length == 1 ? c : (c & (0x7F >> length));
        for (int i = 1; i < length; ++i)
            value = (value << 6) | (p[i] & 0x3F);
        p += length;
        // Example: U+1F600 minus 0x10000 is 0xF600. 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 &
        // 0x3FF = 0x200 gives 0xDE00.
        if (value >= 0x10000) {
            value -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (value >> 10));
            out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            out += static_cast<char16_t>(value);
        }
    }
}
} // namespace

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
    // Built in a local, so a throw leaves FCompiled unset. CaseInsensitive is kept for the lazy
    // UTF-8 compile.
    auto compiled = std::make_shared<TCompiled>();
    compiled->CaseInsensitive = caseInsensitive;
    // pattern.size() counts UTF-16 code units, the length unit of the 16-bit library.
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
    // PCRE2_INFO_CAPTURECOUNT counts only capturing groups; the +1 adds group 0. VisitMatches uses
    // this to size one decode buffer per group.
    pcre2_pattern_info(FCompiled->Code, PCRE2_INFO_CAPTURECOUNT, &captures);
    return static_cast<int>(captures) + 1;
}

template <typename F> void TRegEx::ForEachMatch(const QString& subject, bool checked, F onMatch) const
{
    // Match data made from the pattern has room for every group of it.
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
    // offset == length is still searched. With PCRE2_NOTEMPTY nothing is found there, so the loop
    // ends on NOMATCH.
    while (offset <= length) {
        int rc = pcre2_match(FCompiled->Code, text, length, offset, PCRE2_NOTEMPTY | check, data.get(), nullptr);
        // A JIT stack overflow is retried once with the interpreter. Any other negative code
        // except NOMATCH is raised below.
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = pcre2_match(FCompiled->Code, text, length, offset, PCRE2_NOTEMPTY | PCRE2_NO_JIT | check, data.get(),
                             nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return;
        // For the three UTF-16 errors, pcre2_get_startchar gives the offset of the bad code unit;
        // other errors report the search offset.
        if (rc < 0)
            RaiseError(rc, static_cast<qsizetype>(rc <= PCRE2_ERROR_UTF16_ERR1 && rc >= PCRE2_ERROR_UTF16_ERR3
                                                      ? pcre2_get_startchar(data.get())
                                                      : offset));
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        if (!onMatch(ovector, rc))
            return;
        // The first search succeeded, so the whole subject is known to be valid from here on.
        check = PCRE2_NO_UTF_CHECK;
        offset = NextOffset(text, length, offset, ovector[1]);
    }
}

template <typename F> bool TRegEx::ForEachUtf8Match(std::string_view subject, F onMatch) const
{
    const TCompiled& compiled = *FCompiled;
    // call_once makes the compile happen once even when several threads search at the same time. A
    // null result is kept, so a pattern using \C is never compiled again.
    std::call_once(compiled.Utf8Once, [&] { compiled.Utf8Code = CompileUtf8(FPattern, compiled.CaseInsensitive); });
    pcre2_code_8* code = compiled.Utf8Code;
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data_8, decltype(&pcre2_match_data_free_8)> data(
        pcre2_match_data_create_from_pattern_8(code, nullptr), &pcre2_match_data_free_8);
    if (!data)
        throw ERegexError(QStringLiteral("out of memory matching a regular expression"));
    const auto text = reinterpret_cast<PCRE2_SPTR8>(subject.data());
    const PCRE2_SIZE length = subject.size();
    PCRE2_SIZE offset = 0;
    // The subject was checked as well-formed when it was made.
    const uint32_t options = PCRE2_NOTEMPTY | PCRE2_NO_UTF_CHECK;
    while (offset <= length) {
        int rc = pcre2_match_8(code, text, length, offset, options, data.get(), nullptr);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = pcre2_match_8(code, text, length, offset, options | PCRE2_NO_JIT, data.get(), nullptr);
        // true means the subject was searched, even with no match, so VisitMatches does not fall
        // back to UTF-16.
        if (rc == PCRE2_ERROR_NOMATCH)
            return true;
        if (rc < 0)
            RaiseError(rc, static_cast<qsizetype>(offset));
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_8(data.get());
        if (!onMatch(ovector, rc))
            return true;
        offset = NextUtf8Offset(subject, offset, ovector[1]);
    }
    return true;
}

std::optional<TRegEx::TMatch> TRegEx::Match(const QString& subject) const
{
    std::optional<TMatch> first;
    ForEachMatch(subject, false, [&](const PCRE2_SIZE* ovector, int groupCount) {
        first = MakeMatch(subject, ovector, groupCount);
        // Returning false stops the loop after the first match.
        return false;
    });
    return first;
}

QList<TRegEx::TMatch> TRegEx::Matches(const QString& subject) const
{
    QList<TMatch> all;
    // checked is false, so the first search validates the subject and raises on a lone surrogate.
    ForEachMatch(subject, false, [&](const PCRE2_SIZE* ovector, int groupCount) {
        all.append(MakeMatch(subject, ovector, groupCount));
        return true;
    });
    return all;
}

QList<TRegEx::TMatch> TRegEx::Matches(const TRegExSubject& subject) const
{
    QList<TMatch> all;
    // checked is true because the TRegExSubject constructor already rejected lone surrogates.
    ForEachMatch(subject.Text(), true, [&](const PCRE2_SIZE* ovector, int groupCount) {
        all.append(MakeMatch(subject.Text(), ovector, groupCount));
        return true;
    });
    return all;
}

void TRegEx::VisitMatches(const TRegExSubject& subject, const TMatchVisitor& visit) const
{
    if (subject.IsUtf8()) {
        // One buffer per group of the pattern, reused for every match, so memory stays at one
        // match's group texts. A view's texts are overwritten by the next match.
        std::vector<std::u16string> decoded(GroupCount());
        const bool searched = ForEachUtf8Match(subject.Utf8(), [&](const PCRE2_SIZE* ovector, int groupCount) {
            visit(TMatchView(subject.Utf8(), ovector, groupCount, decoded));
            return true;
        });
        if (searched)
            return;
        // A pattern without a UTF-8 form searches the text as UTF-16.
        const TRegExSubject converted(QString::fromUtf8(subject.Utf8().data(), subject.Utf8().size()));
        VisitMatches(converted, visit);
        return;
    }
    ForEachMatch(subject.Text(), true, [&](const PCRE2_SIZE* ovector, int groupCount) {
        visit(TMatchView(subject.Text(), ovector, groupCount));
        return true;
    });
}

QStringView TRegEx::TMatchView::GroupValue(int n) const
{
    // A pair whose end lies before its start yields empty text rather than a negative length.
    if (n < 0 || n >= FGroupCount || FOvector[2 * n] == PCRE2_UNSET || FOvector[2 * n + 1] < FOvector[2 * n])
        return {};
    // A view without a QString subject came from UTF-8. The group's bytes are decoded into that
    // group's buffer, and the returned view points into it until the buffer is reused.
    if (!FSubject) {
        std::u16string& text = (*FDecoded)[n];
        // These are byte offsets from the 8-bit search. Since \C is refused there, every group
        // spans whole characters, as DecodeUtf8 needs.
        DecodeUtf8(FUtf8.substr(FOvector[2 * n], FOvector[2 * n + 1] - FOvector[2 * n]), text);
        return QStringView(text.data(), static_cast<qsizetype>(text.size()));
    }
    return QStringView(*FSubject).sliced(static_cast<qsizetype>(FOvector[2 * n]),
                                         static_cast<qsizetype>(FOvector[2 * n + 1] - FOvector[2 * n]));
}

TRegExSubject::TRegExSubject(QString text) : FText(std::move(text))
{
    const char16_t* units = reinterpret_cast<const char16_t*>(FText.utf16());
    const qsizetype length = FText.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        // A high surrogate followed by a low one is a pair, and both units are skipped. Any other
        // unit in D800..DFFF (mask 0xF800) is lone. Example: 0xD83D followed by 0x0041 throws at
        // offset 0.
        if ((unit & 0xFC00) == 0xD800 && i + 1 < length && (units[i + 1] & 0xFC00) == 0xDC00) {
            ++i;
        } else if ((unit & 0xF800) == 0xD800) {
            throw ERegexError(QStringLiteral("a lone surrogate in UTF-16 text at offset %1").arg(i));
        }
    }
}

std::optional<TRegExSubject> TRegExSubject::FromUtf8(std::string_view bytes)
{
    // EF BB BF is the UTF-8 byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (!IsWellFormedUtf8(bytes))
        return std::nullopt;
    TRegExSubject subject;
    subject.FUtf8 = bytes;
    subject.FIsUtf8 = true;
    return subject;
}

QString TRegEx::TMatch::GroupValue(int n) const
{
    // An out-of-range n gives empty text instead of indexing past the list.
    return n >= 0 && n < Groups.size() ? Groups[n].Value : QString();
}
