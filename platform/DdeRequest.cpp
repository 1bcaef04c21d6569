/*
 * Builds and reads the wire form of a request. Encode writes it, Parse checks the bytes gathered
 * so far for the ending NUL and the size limit, and SplitLines turns the decoded text back into
 * lines.
 */
#include "DdeRequest.h"

namespace DdeRequest
{
QByteArray Encode(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    bytes += '\0';
    return bytes;
}

TParsed Parse(const QByteArray& received)
{
    TParsed parsed;
    const qsizetype end = received.indexOf('\0');
    if (end < 0) {
        parsed.State = received.size() >= MaxBytes ? TState::TooLarge : TState::Incomplete;
        return parsed;
    }
    // The limit counts the NUL itself: with MaxBytes at 65536, a NUL at index 65535 passes and one
    // at 65536 is too large.
    if (end + 1 > MaxBytes) {
        parsed.State = TState::TooLarge;
        return parsed;
    }
    parsed.State = TState::Complete;
    parsed.Lines = SplitLines(QString::fromLocal8Bit(received.left(end)));
    return parsed;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < size && text[end] == QLatin1Char('\r') && end + 1 < size && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}
} // namespace DdeRequest
