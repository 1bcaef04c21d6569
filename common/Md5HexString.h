#pragma once

#include <QString>

// The MD5 digest of the UTF-8 bytes of a text, as 32 lowercase hexadecimal digits.
QString Md5HexString(const QString& text);
