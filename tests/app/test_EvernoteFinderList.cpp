#include "EvernoteFinderList.h"
#include "RuDuduzuUtils.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<TEvernoteFinder> MakeFinder()
{
    return std::make_shared<TEvernoteFinder>(QStringLiteral("S=s1:U=1"), QStringLiteral("https://127.0.0.1/notestore"));
}
} // namespace

// A load appends only within the generation its reload began: every earlier generation is refused, the one
// just before the current as much as older ones, and only the current one appends.
TEST(EvernoteFinderList, AppendsOnlyInTheCurrentGeneration)
{
    TEvernoteFinderList list;
    const std::uint64_t first = list.Generation();
    const std::uint64_t second = list.Clear();
    const std::uint64_t third = list.Clear();
    EXPECT_EQ(list.Generation(), third);
    EXPECT_FALSE(list.AddInGeneration(first, MakeFinder()));
    EXPECT_FALSE(list.AddInGeneration(second, MakeFinder()));
    EXPECT_FALSE(list.AddInGeneration(third + 1, MakeFinder()));
    EXPECT_EQ(list.Count(), 0);

    const auto finder = MakeFinder();
    EXPECT_TRUE(list.AddInGeneration(third, finder));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), finder);
}
