// The scene list an upload copies: its size, order and the groups it must hold.
#include "presets/SceneList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(SceneList, HoldsTheTuningOfAllOutputsOnce)
{
    const std::vector<int> &list = SceneRegisters();
    EXPECT_EQ(list.size(), 632u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
    const std::set<int> regs(list.begin(), list.end());
    for (int block : {241, 433, 625, 817, 1009, 1201}) {
        // Crossover codes and corners, and the first and last equaliser groups.
        for (int offset : {0, 1, 16, 17, 33, 34, 35, 153, 154, 155})
            EXPECT_TRUE(regs.count(block + offset)) << block << "+" << offset;
        EXPECT_FALSE(regs.count(block + 32)) << "the first register of a band group is not written";
    }
    for (int reg : {14, 19, 22, 29, 48, 53, 124, 129})
        EXPECT_TRUE(regs.count(reg)) << reg;
    for (int reg : {26, 27, 1504, 1505, 1506})
        EXPECT_FALSE(regs.count(reg)) << reg;
}
