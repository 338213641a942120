/*
 * Matches two row lists by key over several passes, with a flag per row on both sides that
 * outlives the pass, so a row paired early is out of every later pass.
 */
#include "audit/PareamentoLinhas.h"

#include <deque>
#include <map>

namespace pcp063 {

std::vector<RowPair> pairInPasses(std::size_t leftCount, std::size_t rightCount, int passes,
                                  const std::function<QString(PairingSide, std::size_t, int)>& keyOf)
{
    std::vector<bool> leftPaired(leftCount, false), rightPaired(rightCount, false);
    std::vector<RowPair> pairs;
    for (int pass = 0; pass < passes; ++pass) {
        // Rebuilt for each pass because the key depends on the pass. The queue keeps equal keys in
        // list order and gives each right row once: left A, A against a single right A leaves the
        // second left row for a later pass.
        std::map<QString, std::deque<std::size_t>> waiting;
        for (std::size_t r = 0; r < rightCount; ++r)
            if (!rightPaired[r])
                waiting[keyOf(PairingSide::Right, r, pass)].push_back(r);
        for (std::size_t l = 0; l < leftCount; ++l) {
            if (leftPaired[l])
                continue;
            const auto found = waiting.find(keyOf(PairingSide::Left, l, pass));
            if (found == waiting.end() || found->second.empty())
                continue;
            const std::size_t r = found->second.front();
            found->second.pop_front();
            leftPaired[l] = rightPaired[r] = true;
            pairs.push_back({l, r, pass});
        }
    }
    for (std::size_t l = 0; l < leftCount; ++l)
        if (!leftPaired[l])
            pairs.push_back({l, RowPair::npos, -1});
    for (std::size_t r = 0; r < rightCount; ++r)
        if (!rightPaired[r])
            pairs.push_back({RowPair::npos, r, -1});
    return pairs;
}

} // namespace pcp063
