#include "PatternFile.h"

#include <QRegularExpression>

#include "AtomicFile.h"
#include "Errors.h"
#include "RegularFileRead.h"

namespace
{
const QByteArray ByteOrderMark("\xEF\xBB\xBF");
}

std::optional<QString> ReadPatternText(const QString& path)
{
    QByteArray data;
    QString error;
    switch (ReadRegularFile(path, data, &error, PatternFileCap)) {
    case TFileReadStatus::Ok:
        break;
    case TFileReadStatus::Missing:
        return std::nullopt;
    default:
        throw ETemprilError(error);
    }
    if (data.startsWith(ByteOrderMark)) {
        data.remove(0, ByteOrderMark.size());
    }
    return QString::fromUtf8(data);
}

std::optional<QStringList> ReadPatternLines(const QString& path)
{
    const std::optional<QString> text = ReadPatternText(path);
    if (!text) {
        return std::nullopt;
    }
    QStringList lines = text->split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.size() > 0 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void WritePatternFile(const QString& path, const QString& text)
{
    const QByteArray data = ByteOrderMark + text.toUtf8();
    if (data.size() > PatternFileCap) {
        throw ETemprilError(QStringLiteral("Cannot write \"%1\": larger than %2 bytes").arg(path).arg(PatternFileCap));
    }
    QString error;
    if (!WriteFileAtomically(path, data, TAtomicWriteMode{0600}, &error)) {
        throw ETemprilError(error);
    }
}
