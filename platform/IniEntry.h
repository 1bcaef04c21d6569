#pragma once

#include <QString>

// The names and values that an INI file holds so that its reader gives them back exactly as written. The
// reader trims blanks and tabs around names and values, takes a value between matching quotes without them,
// ends lines at CR and LF, reads a value back as at most 2,047 characters, and the file is UTF-8, which has
// no form for a lone surrogate.

// A section name: not empty, no blank or tab at either end, no line break or NUL, no lone surrogate.
bool IniSectionNameReadsBack(const QString& name);
// A key name: as a section name, and neither "=" anywhere nor "[" or ";" at its start, which would make its
// line something else.
bool IniKeyNameReadsBack(const QString& name);
// A value: at most 2,047 characters, no blank or tab at either end, not enclosed in matching quotes, no line
// break or NUL, no lone surrogate. The empty value reads back.
bool IniValueReadsBack(const QString& value);
