/*
 * Reads, splits, compiles and writes pattern files. ReadPatternLines chains ReadPatternText, which
 * strips one leading byte-order mark, with SplitPatternLines. CompilePatternLines compiles the
 * lines that are not blank and reports a failure by its place in the whole list. WritePatternFile
 * always puts the mark first and keeps to the same cap that reading applies.
 */
#include "PatternFile.h"

#include <QRegularExpression>

#include "AtomicFile.h"
#include "RegularFileRead.h"
#include "StringRoutines.h"

namespace
{
const QByteArray ByteOrderMark("\xEF\xBB\xBF");
}

EPatternLineError::EPatternLineError(int line, const QString& reason)
    : ERegexError(QStringLiteral("line %1: not a valid regular expression: %2").arg(QString::number(line), reason))
{
}

std::optional<QString> ReadPatternText(const QString& path)
{
    QByteArray data;
    QString error;
    // Any status other than Ok or Missing becomes EPatternFileError with the reader's message.
    switch (ReadRegularFile(path, data, &error, PatternFileCap)) {
    case TFileReadStatus::Ok:
        break;
    case TFileReadStatus::Missing:
        return std::nullopt;
    default:
        throw EPatternFileError(error);
    }
    if (data.startsWith(ByteOrderMark)) {
        data.remove(0, ByteOrderMark.size());
    }
    // Invalid UTF-8 sequences are replaced by replacement characters, not rejected.
    return QString::fromUtf8(data);
}

QStringList SplitPatternLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // "a\r\nb\n" splits into a, b and an empty string, and only that last empty entry goes.
    // "a\n\n" keeps one blank line, and empty text gives no lines.
    if (lines.size() > 0 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

std::optional<QStringList> ReadPatternLines(const QString& path)
{
    const std::optional<QString> text = ReadPatternText(path);
    if (!text) {
        return std::nullopt;
    }
    return SplitPatternLines(*text);
}

std::vector<TRegEx> CompilePatternLines(const QStringList& lines)
{
    std::vector<TRegEx> compiled;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsEmptyString(lines[i], true)) {
            continue;
        }
        try {
            compiled.emplace_back(lines[i]);
        } catch (const ERegexError& error) {
            throw EPatternLineError(static_cast<int>(i + 1), error.Message());
        }
    }
    return compiled;
}

void WritePatternFile(const QString& path, const QString& text)
{
    const QByteArray data = ByteOrderMark + text.toUtf8();
    // The mark's three bytes count toward the cap, as they do when the file is read.
    if (data.size() > PatternFileCap) {
        throw ETemprilError(QStringLiteral("Cannot write \"%1\": larger than %2 bytes").arg(path).arg(PatternFileCap));
    }
    QString error;
    if (!WriteFileAtomically(path, data, TAtomicWriteMode{0600}, &error)) {
        throw ETemprilError(error);
    }
}
