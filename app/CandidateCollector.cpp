/*
 * Removes duplicate candidates. Each place and file-name pair becomes a number, and each candidate
 * is keyed by its value's bits, that number and its kind. Add either renumbers an existing entry
 * with a fresh finding count or appends a new one. TakeInto sorts by that count and hands the data
 * over. Source numbers outlive TakeInto, because FSources and FSourceTexts are never cleared.
 */
#include "CandidateCollector.h"

#include <algorithm>
#include <bit>
#include <functional>

TCandidateCollector::TSourceId TCandidateCollector::Source(const QString& place, const QString& subData)
{
    const auto key = std::make_pair(place, subData);
    const auto found = FSources.constFind(key);
    if (found != FSources.constEnd())
        return *found;
    // An id is the pair's index in FSourceTexts, so Add can get the texts back from the id alone.
    const auto id = static_cast<TSourceId>(FSourceTexts.size());
    FSourceTexts.push_back(key);
    FSources.insert(key, id);
    return id;
}

std::size_t TCandidateCollector::TKeyHash::operator()(const TKey& key) const
{
    const std::size_t value = std::hash<std::uint64_t>()(key.ValueBits);
    // Shifting the source and adding the kind bit makes a source's date and time candidates hash
    // apart. The multiplication spreads them over all bits before the XOR with the value's hash.
    return value ^ (std::hash<std::uint64_t>()((std::uint64_t(key.Source) << 1) | key.IsDate) * 0x9E3779B97F4A7C15ULL);
}

void TCandidateCollector::Add(TSourceId source, TDateTime value, bool isDate)
{
    // Values equal as numbers are one candidate; -0.0 and 0.0 show the same texts.
    const TKey key{std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value), source, isDate};
    // A text that repeats one date or time finds the same candidate again and again.
    if (!FEntries.empty() && key == FLastKey) {
        // Each finding takes the next count, so in TakeInto this entry moves to where it was last
        // seen.
        FEntries[FLastIndex].Found = FFound++;
        return;
    }
    // If the key is new, the entry gets the index FEntries.size(), which is the slot the push_back
    // below fills. The last key and index are cached for the repeat shortcut above.
    const auto [at, added] = FIndex.try_emplace(key, FEntries.size());
    FLastKey = key;
    FLastIndex = at->second;
    if (!added) {
        FEntries[at->second].Found = FFound++;
        return;
    }
    const auto& [place, subData] = FSourceTexts[source];
    FEntries.push_back({std::make_unique<TDateTimeRecData>(value, place, subData, isDate), FFound++});
}

void TCandidateCollector::AddAll(TDateTimeRecList& list)
{
    for (const auto& data : list)
        Add(Source(data->Place(), data->SubData()), data->DateTime(), data->IsDate());
    list.clear();
}

void TCandidateCollector::TakeInto(TDateTimeRecList& list)
{
    // Counts are unique, so the order is strict. For example, A found at 0, B at 1 and A again at
    // 2 come out as B, A.
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) { return a.Found < b.Found; });
    list.clear();
    list.reserve(FEntries.size());
    for (TEntry& entry : FEntries)
        list.push_back(std::move(entry.Data));
    FEntries.clear();
    FIndex.clear();
    // The emptied FEntries already disables the repeat shortcut. The key is reset as well, so no
    // stale cache is left.
    FLastKey = {};
}
