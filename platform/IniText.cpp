#include "IniText.h"

#include <QSet>
#include <QStringDecoder>

#include <utility>
#include <vector>

namespace
{
enum class TLineKind
{
    Other,
    Section,
    Key
};

// One line of the text: its place, its end, and for sections and keys the trimmed name and value.
struct TLine
{
    qsizetype Start = 0;
    qsizetype End = 0;  // before the line break
    qsizetype Next = 0; // after the line break
    TLineKind Kind = TLineKind::Other;
    QByteArrayView Name;
    QByteArrayView Value;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b])) {
        ++b;
    }
    while (e > b && isBlank(text[e - 1])) {
        --e;
    }
    return text.sliced(b, e - b);
}

void classify(QByteArrayView text, TLine& line)
{
    const QByteArrayView body = trimmed(text);
    if (body.startsWith('[')) {
        const qsizetype close = body.lastIndexOf(']');
        if (close > 0) {
            line.Kind = TLineKind::Section;
            line.Name = trimmed(body.sliced(1, close - 1));
        }
    } else if (!body.startsWith(';')) {
        const qsizetype eq = body.indexOf('=');
        if (eq >= 0) {
            line.Kind = TLineKind::Key;
            line.Name = trimmed(body.first(eq));
            line.Value = trimmed(body.sliced(eq + 1));
        }
    }
}

// Walks the lines of a text, a UTF-8 byte-order mark at the start being no part of the first line.
class TLineReader
{
public:
    explicit TLineReader(const QByteArray& data) : FData(data), FPos(data.startsWith("\xEF\xBB\xBF") ? 3 : 0) {}

    bool Next(TLine& line)
    {
        if (FPos >= FData.size()) {
            return false;
        }
        line = TLine{};
        line.Start = FPos;
        qsizetype p = FPos;
        while (p < FData.size() && FData[p] != '\n' && FData[p] != '\r') {
            ++p;
        }
        line.End = p;
        if (p < FData.size()) {
            p += (FData[p] == '\r' && p + 1 < FData.size() && FData[p + 1] == '\n') ? 2 : 1;
        }
        line.Next = FPos = p;
        classify(QByteArrayView(FData).sliced(line.Start, line.End - line.Start), line);
        return true;
    }

private:
    const QByteArray& FData;
    qsizetype FPos;
};

// The text of a name or value. Unlike QString::fromUtf8, a U+FEFF at its start is kept: only the file's own
// first bytes can be a byte-order mark, and TLineReader skips those.
QString decoded(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool sameName(QByteArrayView stored, const QString& wanted)
{
    return decoded(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return decoded(value);
}

// What a search of the first section of a name found: whether it exists, the line after which a new key
// goes (its last key line, or its header when it has none), and the key's line when it exists.
struct TSectionPlace
{
    bool Found = false;
    TLine LastKey;
    std::optional<TLine> Key;
};

TSectionPlace findInFirstSection(const QByteArray& data, const QString& section, const QString& key)
{
    TSectionPlace place;
    TLineReader reader(data);
    TLine line;
    bool inside = false;
    while (reader.Next(line)) {
        if (line.Kind == TLineKind::Section) {
            if (inside) {
                break;
            }
            inside = sameName(line.Name, section);
            if (inside) {
                place.Found = true;
                place.LastKey = line;
            }
        } else if (inside && line.Kind == TLineKind::Key) {
            place.LastKey = line;
            if (sameName(line.Name, key)) {
                place.Key = line;
                break;
            }
        }
    }
    return place;
}

// The lines of one section: from its header up to the next header or the end, and whether none of them but
// the header holds more than blanks.
struct TSectionSpan
{
    qsizetype Start = 0;
    qsizetype Next = 0;
    bool Empty = true;
};

std::vector<TSectionSpan> sectionSpans(const QByteArray& data, const QString& section)
{
    std::vector<TSectionSpan> spans;
    TLineReader reader(data);
    TLine line;
    bool inside = false;
    while (reader.Next(line)) {
        if (line.Kind == TLineKind::Section) {
            inside = sameName(line.Name, section);
            if (inside) {
                spans.push_back({line.Start, line.Next});
            }
        } else if (inside) {
            spans.back().Next = line.Next;
            if (!trimmed(QByteArrayView(data).sliced(line.Start, line.End - line.Start)).isEmpty()) {
                spans.back().Empty = false;
            }
        }
    }
    return spans;
}

// False when there was nothing to remove.
bool removeSpans(QByteArray& data, const std::vector<TSectionSpan>& spans)
{
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        data.remove(it->Start, it->Next - it->Start);
    }
    return !spans.empty();
}
} // namespace

TIniText::TIniText(QByteArray data) : FData(std::move(data)) {}

std::optional<QString> TIniText::Value(const QString& section, const QString& key) const
{
    const TSectionPlace place = findInFirstSection(FData, section, key);
    if (!place.Key) {
        return std::nullopt;
    }
    return unquoted(place.Key->Value);
}

QStringList TIniText::Sections() const
{
    QStringList names;
    QSet<QString> seen;
    TLineReader reader(FData);
    TLine line;
    while (reader.Next(line)) {
        if (line.Kind == TLineKind::Section) {
            const QString name = decoded(line.Name);
            const QString folded = name.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                names.append(name);
            }
        }
    }
    return names;
}

QByteArray TIniText::lineEnd() const
{
    const qsizetype p = FData.indexOf('\n');
    return p > 0 && FData[p - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

void TIniText::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray eol = lineEnd();
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const TSectionPlace place = findInFirstSection(FData, section, key);
    if (place.Key) {
        // The key keeps the name as the file spells it.
        FData.replace(place.Key->Start, place.Key->End - place.Key->Start,
                      place.Key->Name.toByteArray() + '=' + value.toUtf8());
    } else if (place.Found) {
        const TLine& after = place.LastKey;
        const bool broken = after.Next > after.End;
        FData.insert(after.Next, (broken ? QByteArray() : eol) + entry + (broken ? eol : QByteArray()));
    } else {
        const bool openLine = !FData.isEmpty() && !FData.endsWith('\n') && !FData.endsWith('\r');
        FData += (openLine ? eol : QByteArray()) + '[' + section.toUtf8() + ']' + eol + entry + eol;
    }
}

bool TIniText::EraseSection(const QString& section)
{
    return removeSpans(FData, sectionSpans(FData, section));
}

bool TIniText::EraseEmptySection(const QString& section)
{
    std::vector<TSectionSpan> spans = sectionSpans(FData, section);
    std::erase_if(spans, [](const TSectionSpan& span) { return !span.Empty; });
    return removeSpans(FData, spans);
}

bool TIniText::RemoveKey(const QString& section, const QString& key)
{
    const TSectionPlace place = findInFirstSection(FData, section, key);
    if (!place.Key) {
        return false;
    }
    FData.remove(place.Key->Start, place.Key->Next - place.Key->Start);
    return true;
}
