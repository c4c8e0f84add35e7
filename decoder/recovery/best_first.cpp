// The cheapest combinations first, by a queue of the next ones to look at.
#include "decoder/recovery/best_first.h"

#include <algorithm>

namespace decoder::recovery {

namespace {

template <typename Node>
bool Dearer(const Node& a, const Node& b) {
  return a.cost > b.cost;
}

}  // namespace

BestFirst::BestFirst(size_t lists, Cost cost, Has has, size_t max_queued)
    : lists_(std::min(lists, kMaxLists)),
      cost_(std::move(cost)),
      has_(std::move(has)),
      max_queued_(std::max<size_t>(max_queued, 2)) {}

void BestFirst::Push(const Choice& index, size_t from) {
  double cost = 0;
  for (size_t l = 0; l < lists_; ++l) cost += cost_(l, index[l]);
  queue_.push_back({cost, index, static_cast<uint8_t>(from)});
  std::push_heap(queue_.begin(), queue_.end(), Dearer<Node>);
  if (queue_.size() <= max_queued_) return;
  // Full: keep the cheaper half.
  const auto half = queue_.begin() + static_cast<std::ptrdiff_t>(max_queued_ / 2);
  std::nth_element(queue_.begin(), half, queue_.end(),
                   [](const Node& a, const Node& b) { return a.cost < b.cost; });
  queue_.erase(half, queue_.end());
  std::make_heap(queue_.begin(), queue_.end(), Dearer<Node>);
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
  std::pop_heap(queue_.begin(), queue_.end(), Dearer<Node>);
  const Node node = queue_.back();
  queue_.pop_back();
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
