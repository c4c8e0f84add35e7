// Choices from several lists, each sorted by cost, in order of their summed
// cost: the cheapest combination first, then the next, each exactly once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

  // At most kMaxLists lists. At most max_queued combinations wait to be
  // looked at: past that the dearer half of them is let go, so a long
  // search keeps the cheapest and its memory stays bounded.
  BestFirst(size_t lists, Cost cost, Has has, size_t max_queued = kDefaultQueued);
  static constexpr size_t kDefaultQueued = 16384;

  // The next combination, one index per list; false when there is none.
  bool Next(Choice& choice);

 private:
  struct Node {
    double cost;
    Choice index;
    uint8_t from;  // only lists from here on are moved on, so no node comes twice
  };
  void Push(const Choice& index, size_t from);

  size_t lists_;
  Cost cost_;
  Has has_;
  size_t max_queued_;
  std::vector<Node> queue_;  // a heap, the cheapest on top
  bool started_ = false;
};

}  // namespace decoder::recovery
