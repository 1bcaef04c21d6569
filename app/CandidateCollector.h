#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>

#include "DateTimeRecData.h"

// Gathers candidates in the order they are found, keeping one of each set of equal candidates (same kind,
// value, place and file name) at the place of the last of them. The lists show, of every run of equal rows,
// the candidate found last, so they come out the same as from every candidate kept; but memory grows with
// the number of different candidates, not with the number of matches in a text.
class TCandidateCollector
{
public:
    // A place and file name that many candidates share, numbered so that adding a candidate needs no text.
    using TSourceId = std::uint32_t;
    TSourceId Source(const QString& place, const QString& subData);

    void Add(TSourceId source, TDateTime value, bool isDate);
    // Takes every candidate of list, in its order, as if found now.
    void AddAll(TDateTimeRecList& list);
    // Moves the candidates into list (which it empties first), in the order of their last finding.
    void TakeInto(TDateTimeRecList& list);
    std::size_t Count() const { return FEntries.size(); }

private:
    struct TKey
    {
        std::uint64_t ValueBits;
        TSourceId Source;
        bool IsDate;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        std::size_t operator()(const TKey& key) const;
    };
    struct TEntry
    {
        std::unique_ptr<TDateTimeRecData> Data;
        std::uint64_t Found; // when it was found last
    };

    QHash<std::pair<QString, QString>, TSourceId> FSources;
    std::vector<std::pair<QString, QString>> FSourceTexts;
    std::unordered_map<TKey, std::size_t, TKeyHash> FIndex;
    std::vector<TEntry> FEntries;
    std::uint64_t FFound = 0;
    TKey FLastKey{};
    std::size_t FLastIndex = 0;
};
