// The scene list: 50 global registers, then per output its crossover corners and codes and the
// 31 equaliser groups' frequency, gain and Q.
#include "presets/SceneList.h"

#include <algorithm>

const std::vector<int> &SceneRegisters()
{
    static const std::vector<int> list = [] {
        std::vector<int> regs;
        const int ranges[][2] = {{14, 19},   {22, 25},   {28, 29},   {48, 53},   {83, 84},   {124, 129},
                                 {168, 171}, {175, 178}, {182, 185}, {189, 192}, {196, 199}, {203, 206}};
        for (const auto &range : ranges)
            for (int reg = range[0]; reg <= range[1]; ++reg)
                regs.push_back(reg);
        for (int c = 0; c < 6; ++c) {
            for (int base : {241, 242, 257, 258})
                regs.push_back(base + 192 * c);
            for (int k = 0; k < 31; ++k)
                for (int base : {274, 275, 276})
                    regs.push_back(base + 192 * c + 4 * k);
        }
        std::sort(regs.begin(), regs.end());
        return regs;
    }();
    return list;
}
