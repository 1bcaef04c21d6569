#include "PatternFile.h"

#include <QFile>
#include <QRegularExpression>

#include "AtomicFile.h"
#include "Errors.h"

namespace
{
const QByteArray ByteOrderMark("\xEF\xBB\xBF");
}

std::optional<QStringList> ReadPatternLines(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ETemprilError(QStringLiteral("Cannot read \"") + path + QStringLiteral("\": ") + file.errorString());
    }
    QByteArray data = file.readAll();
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
