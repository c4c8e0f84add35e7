// Choices from several lists, each sorted by cost, in order of their summed
// cost: the cheapest combination first, then the next, each exactly once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace decoder::recovery {

class BestFirst {
 public:
  static constexpr size_t kMaxLists = 8;
  static constexpr size_t kMaxIndex = 65535;
  using Choice = std::array<uint16_t, kMaxLists>;
  // cost(list, index) is the cost of an entry; has(list, index) whether the
  // list has it (lists may grow as they are asked).
  using Cost = std::function<double(size_t list, size_t index)>;
  using Has = std::function<bool(size_t list, size_t index)>;

  // At most kMaxLists lists.
  BestFirst(size_t lists, Cost cost, Has has);

  // The next combination, one index per list; false when there is none.
  bool Next(Choice& choice);

 private:
  struct Node {
    double cost;
    Choice index;
    uint8_t from;  // only lists from here on are moved on, so no node comes twice
    bool operator>(const Node& other) const { return cost > other.cost; }
  };
  void Push(const Choice& index, size_t from);

  size_t lists_;
  Cost cost_;
  Has has_;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue_;
  bool started_ = false;
};

}  // namespace decoder::recovery
