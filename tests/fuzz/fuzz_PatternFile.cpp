// Date and time pattern files as a user may leave them, and recognition over the text of an attachment:
// any file is read, any pattern either compiles or is refused, and every candidate found is a valid date or
// time of day.
#include <QDir>
#include <QFile>

#include "CandidateCollector.h"
#include "DateTimeRecognition.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "PatternFile.h"

namespace
{
QString FuzzFolder()
{
    static const QString folder = [] {
        QByteArray path = QDir::tempPath().toLocal8Bit() + "/tempril-fuzz-XXXXXX";
        FuzzCheck(::mkdtemp(path.data()) != nullptr, "a temporary folder can be made");
        return QString::fromLocal8Bit(path);
    }();
    return folder;
}

// The path of a pattern file holding the given bytes, or of no file at all.
QString PatternFile(const QString& name, bool present, const std::string& bytes)
{
    const QString path = FuzzFolder() + QLatin1Char('/') + name;
    QFile::remove(path);
    if (present) {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly) &&
                      file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()),
                  "a pattern file can be written");
    }
    return path;
}

QString Utf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool hasDateFile = input.ConsumeBool();
    const bool hasTimeFile = input.ConsumeBool();
    const QString datePath = PatternFile(QStringLiteral("date.txt"), hasDateFile, input.ConsumeRandomLengthString(256));
    const QString timePath = PatternFile(QStringLiteral("time.txt"), hasTimeFile, input.ConsumeRandomLengthString(256));
    TRecognitionSource source;
    source.Timestamp = input.ConsumeIntegral<std::int64_t>();
    source.FileName = Utf8(input.ConsumeRandomLengthString(64));
    // The text either as the service's UTF-8 bytes, searched where they lie, or already as a text.
    const bool asBytes = input.ConsumeBool();
    const std::string text = input.ConsumeRemainingBytesAsString();
    if (asBytes)
        source.Utf8Text = text;
    else
        source.Text = Utf8(text);

    TDateTimeRecList candidates;
    try {
        const TRecognitionPatterns patterns = TRecognitionPatterns::Load(datePath, timePath);
        TCandidateCollector collector;
        AppendSourceCandidates(source, patterns, collector);
        collector.TakeInto(candidates);
    } catch (const EPatternFileError&) {
        // A pattern that does not compile: the window reports it with its file and line.
        return 0;
    } catch (const ERegexError&) {
        // A search that gives up: the window reports it.
        return 0;
    }
    for (const auto& candidate : candidates) {
        FuzzCheck(!candidate->Place().isEmpty(), "every candidate says where it was found");
        candidate->IsDate() ? candidate->DateStr() : candidate->TimeStr();
    }
    return 0;
}
