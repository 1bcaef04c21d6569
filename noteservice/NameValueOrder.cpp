/*
 * Orders name=value lines by their case-folded value parts under the locale's comparison, either
 * one pair at a time or by sorting the whole list.
 */
#include "NameValueOrder.h"

#include <algorithm>
#include <vector>

namespace
{
// Folding the case first makes the locale's comparison case-blind whatever its collation backend offers.
QString SortKey(const QString& value)
{
    return value.toCaseFolded();
}

int CompareKeys(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b);
}
} // namespace

int CompareValueText(const TStringList& list, int index1, int index2)
{
    return CompareKeys(SortKey(list.ValueFromIndex(index1)), SortKey(list.ValueFromIndex(index2)));
}

void SortByValueText(TStringList& list)
{
    struct TKeyed
    {
        QString Key;
        QString Line;
    };
    // Each value is folded only once into a key, not at every comparison. It is kept beside its
    // whole line so that the list can be rebuilt from the sorted pairs.
    std::vector<TKeyed> lines;
    lines.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back({SortKey(list.ValueFromIndex(i)), list.Strings(i)});
    }
    std::sort(lines.begin(), lines.end(),
              [](const TKeyed& a, const TKeyed& b) { return CompareKeys(a.Key, b.Key) < 0; });
    list.Clear();
    for (const TKeyed& line : lines) {
        list.Add(line.Line);
    }
}
