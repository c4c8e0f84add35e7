// Combinations of sorted lists, cheapest first: every one exactly once, and
// with a small queue still in order of cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "decoder/recovery/best_first.h"

namespace {

using decoder::recovery::BestFirst;

const std::vector<std::vector<double>> kLists{{0, 1, 5, 9}, {0, 2, 3}, {1, 1, 4, 8, 20}, {0, 7}};

// The costs of the combinations in the order given, checking each is new.
std::vector<double> Order(size_t max_queued, size_t most) {
  BestFirst order(
      kLists.size(), [](size_t l, size_t i) { return kLists[l][i]; },
      [](size_t l, size_t i) { return i < kLists[l].size(); }, max_queued);
  std::set<BestFirst::Choice> seen;
  std::vector<double> costs;
  BestFirst::Choice c{};
  while (costs.size() < most && order.Next(c)) {
    EXPECT_TRUE(seen.insert(c).second);
    double cost = 0;
    for (size_t l = 0; l < kLists.size(); ++l) cost += kLists[l][c[l]];
    costs.push_back(cost);
  }
  return costs;
}

TEST(BestFirstTest, EveryCombinationComesOnceCheapestFirst) {
  const std::vector<double> costs = Order(BestFirst::kDefaultQueued, 1000);
  EXPECT_EQ(costs.size(), 4u * 3u * 5u * 2u);
  EXPECT_TRUE(std::is_sorted(costs.begin(), costs.end()));
}

TEST(BestFirstTest, ABoundedQueueKeepsTheCheapestInOrder) {
  // Past its bound the dearest waiting ones go; the first few are those of
  // the unbounded search.
  const std::vector<double> all = Order(BestFirst::kDefaultQueued, 12);
  const std::vector<double> bounded = Order(8, 12);
  EXPECT_EQ(bounded, all);
  const std::vector<double> rest = Order(8, 1000);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
  EXPECT_LT(rest.size(), 120u);
}

}  // namespace
