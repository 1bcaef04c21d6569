#include "PatternFile.h"

#include <QRegularExpression>

#include "AtomicFile.h"
#include "Errors.h"
#include "RegularFileRead.h"

namespace
{
const QByteArray ByteOrderMark("\xEF\xBB\xBF");
}

std::optional<QStringList> ReadPatternLines(const QString& path)
{
    QByteArray data;
    QString error;
    const TFileReadStatus status = ReadRegularFile(path, data, &error);
    if (status == TFileReadStatus::Missing) {
        return std::nullopt;
    }
    if (status != TFileReadStatus::Ok) {
        throw ETemprilError(error);
    }
    if (data.startsWith(ByteOrderMark)) {
        data.remove(0, ByteOrderMark.size());
    }
    QStringList lines = QString::fromUtf8(data).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.size() > 0 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void WritePatternFile(const QString& path, const QString& text)
{
    QString error;
    if (!WriteFileAtomically(path, ByteOrderMark + text.toUtf8(), {}, &error)) {
        throw ETemprilError(error);
    }
}
