#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QString>

namespace pcp063 {

// Which side of a pairing a row is on.
enum class PairingSide { Left, Right };

// One pair (both indexes), or a row without a partner (the other index
// npos); `pass` is the pass that made the pair.
struct RowPair {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t left = npos;
    std::size_t right = npos;
    int pass = -1;
};

// Pairs two lists of rows in passes, each looser than the one before: a
// pass pairs each row of the left list not yet paired, in the list's order,
// with the first row of the right list not yet paired that has the same key
// (`keyOf(side, index, pass)`). Returns the pairs in the order made, then
// the left rows left over, then the right ones, each in its list's order.
std::vector<RowPair> pairInPasses(std::size_t leftCount, std::size_t rightCount, int passes,
                                  const std::function<QString(PairingSide, std::size_t, int)>& keyOf);

} // namespace pcp063
