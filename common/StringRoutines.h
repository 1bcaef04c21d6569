#pragma once

#include <QString>

// Plain string routines shared by every part of the tool.

// True when the text (trimmed of blanks and control characters first, when asked) has length 0.
bool IsEmptyString(const QString& text, bool trimFirst);
bool IsNotEmptyString(const QString& text, bool trimFirst);
// Removes every character up to U+0020 from both ends.
QString TrimText(const QString& text);
// Replaces the first (or every) occurrence of oldPattern; replaced text is not searched again.
QString StrReplace(const QString& text, const QString& oldPattern, const QString& newPattern, bool caseSensitive,
                   bool replaceAll);
// count characters drawn uniformly from the alphabet; not a cryptographic source. Empty for count <= 0 or an
// empty alphabet.
QString RandomString(int count, const QString& alphabet);
QString IfThenStr(bool condition, const QString& whenTrue, const QString& whenFalse);
