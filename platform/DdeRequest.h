#pragma once

#include <QByteArray>
#include <QStringList>

// The text of one execute request as it travels between processes: every line followed by CR LF (the last
// one too), in the locale's character set, ended by one NUL byte.
namespace DdeRequest
{
// The most bytes one request may take, its NUL included; a longer one is refused.
inline constexpr qsizetype MaxBytes = 64 * 1024;

QByteArray Encode(const QStringList& lines);

enum class TState
{
    Incomplete, // no NUL yet and still within the limit: more bytes may come
    Complete,
    TooLarge,
};

struct TParsed
{
    TState State = TState::Incomplete;
    QStringList Lines;
};

// Reads the bytes received so far. Bytes after the NUL are not part of the request.
TParsed Parse(const QByteArray& received);

// Splits a text into lines at CR LF, LF or CR; a line break at the end adds no empty line.
QStringList SplitLines(const QString& text);
} // namespace DdeRequest
