#pragma once

#include <cstddef>

// The largest single block of memory handed out on any thread while an object of this class lives (one at a
// time). A reader that sizes its buffers by what a reply announces shows up here as one block that large.
class TLargestAllocation
{
public:
    TLargestAllocation();
    ~TLargestAllocation();
    TLargestAllocation(const TLargestAllocation&) = delete;
    TLargestAllocation& operator=(const TLargestAllocation&) = delete;

    std::size_t Bytes() const;
};
