/*
 * Small QString helpers: a trim that drops every code unit up to U+0020 at both ends, emptiness
 * tests built on it, first or global replacement, random text drawn from QRandomGenerator's global
 * generator, and a conditional pick between two texts.
 */
#include "StringRoutines.h"

#include <QRandomGenerator>

QString TrimText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Compares UTF-16 code units: "\t ab\n" gives "ab", and an all-blank text gives the empty text
    // once first meets last.
    while (first < last && text.at(first).unicode() <= 0x20) {
        ++first;
    }
    while (last > first && text.at(last - 1).unicode() <= 0x20) {
        --last;
    }
    return text.mid(first, last - first);
}

bool IsEmptyString(const QString& text, bool trimFirst)
{
    return (trimFirst ? TrimText(text) : text).isEmpty();
}

bool IsNotEmptyString(const QString& text, bool trimFirst)
{
    return !IsEmptyString(text, trimFirst);
}

QString StrReplace(const QString& text, const QString& oldPattern, const QString& newPattern, bool caseSensitive,
                   bool replaceAll)
{
    // An empty pattern would match at every position, so the text comes back unchanged.
    if (oldPattern.isEmpty()) {
        return text;
    }
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString result = text;
    if (replaceAll) {
        return result.replace(oldPattern, newPattern, cs);
    }
    const qsizetype at = result.indexOf(oldPattern, 0, cs);
    if (at >= 0) {
        // Only the first match is replaced, over oldPattern's length starting where it was found.
        result.replace(at, oldPattern.size(), newPattern);
    }
    return result;
}

QString RandomString(int count, const QString& alphabet)
{
    QString result;
    if (count <= 0 || alphabet.isEmpty()) {
        return result;
    }
    result.reserve(count);
    // The global generator is seeded once per process from the system's entropy and is safe to share
    // between threads.
    for (int i = 0; i < count; ++i) {
        // bounded(n) yields 0 to n-1, so every index falls inside the alphabet.
        result.append(alphabet.at(QRandomGenerator::global()->bounded(static_cast<int>(alphabet.size()))));
    }
    return result;
}

QString IfThenStr(bool condition, const QString& whenTrue, const QString& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}
