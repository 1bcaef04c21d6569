#pragma once

#include <QString>

// Whether a file name matches a file-name pattern in which only "*" (any run of characters, none included)
// and "?" (exactly one character) are wildcards. Every other character, "[", "]" and "\" among them, stands
// for itself; case counts, as it does in the platform's file names.
bool WildcardMatch(const QString& pattern, const QString& name);
