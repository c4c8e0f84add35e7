// The cheapest combinations first, by a queue of the next ones to look at.
#include "decoder/recovery/detail/best_first.h"

#include <algorithm>

namespace decoder::recovery {

BestFirst::BestFirst(size_t lists, Cost cost, Has has)
    : lists_(std::min(lists, kMaxLists)), cost_(std::move(cost)), has_(std::move(has)) {}

void BestFirst::Push(const Choice& index, size_t from) {
  double cost = 0;
  for (size_t l = 0; l < lists_; ++l) cost += cost_(l, index[l]);
  queue_.push({cost, index, static_cast<uint8_t>(from)});
}

bool BestFirst::Next(Choice& choice) {
  if (!started_) {
    started_ = true;
    for (size_t l = 0; l < lists_; ++l) {
      if (!has_(l, 0)) return false;
    }
    Push(Choice{}, 0);
  }
  if (queue_.empty()) return false;
  const Node node = queue_.top();
  queue_.pop();
  for (size_t l = node.from; l < lists_; ++l) {
    if (node.index[l] == kMaxIndex || !has_(l, node.index[l] + 1u)) continue;
    Choice next = node.index;
    ++next[l];
    Push(next, l);
  }
  choice = node.index;
  return true;
}

}  // namespace decoder::recovery
