#pragma once

#include "DateTime.h"

#include <QString>

#include <cstdint>
#include <memory>

// Attribute bits of a directory entry, as the file search reports them.
inline constexpr std::uint32_t faReadOnly = 0x01;
inline constexpr std::uint32_t faHidden = 0x02;
inline constexpr std::uint32_t faDirectory = 0x10;
inline constexpr std::uint32_t faArchive = 0x20;
inline constexpr std::uint32_t faNormal = 0x80;

// One entry found by the file search.
struct TSearchRec
{
    QString Name;
    std::uint32_t Attr = 0;
    std::int64_t Size = 0;
    // Last write, seconds since 1970 UTC.
    std::int64_t Time = 0;
};

// A filtered walk over the entries that match a path pattern: a folder and a file-name pattern with the
// wildcards * and ?, or one exact path. "." and ".." are never yielded.
class TFindFirst
{
public:
    TFindFirst(const QString& findPath, bool findFile, bool findDir);
    ~TFindFirst();
    TFindFirst(const TFindFirst&) = delete;
    TFindFirst& operator=(const TFindFirst&) = delete;

    // Moves to the next entry that passes the filter; false when there is none left.
    bool FileFind();
    // True when the current entry carries any of the attribute bits.
    bool SearchType(std::uint32_t attr) const;
    bool SearchIsDir() const;
    // The current entry's last write as a local date-time.
    TDateTime SearchDateTime() const;
    const TSearchRec& SearchRec() const { return FSR; }

private:
    struct TSearchHandle;
    bool step();

    QString FFindPath;
    TSearchRec FSR;
    std::unique_ptr<TSearchHandle> FHandle;
    bool FFindFile;
    bool FFindDir;
    bool FFindAll;
    bool FFirstFind = false;
    bool FFoundTop = false;
    int FFoundTopCount = 0;
};
