// Which take gives each segment of a disk, and the log's account of it.
#include <algorithm>

#include "decoder/takes/takes.h"

namespace decoder::takes {

namespace {

std::string Numbers(const std::vector<int>& takes) {
  std::string text;
  for (size_t i = 0; i < takes.size(); ++i) {
    if (i > 0) text += i + 1 == takes.size() ? " and " : ", ";
    text += std::to_string(takes[i] + 1);
  }
  return text;
}

}  // namespace

std::vector<SegmentSource> PlanDisk(const std::vector<std::vector<bool>>& clean,
                                    const std::vector<std::vector<bool>>& present) {
  size_t segments = 0;
  for (const std::vector<bool>& take : present) segments = std::max(segments, take.size());
  std::vector<SegmentSource> plan(segments);
  for (size_t s = 0; s < segments; ++s) {
    for (size_t t = 0; t < present.size(); ++t) {
      const bool holds = s < present[t].size() && present[t][s];
      if (!holds) continue;
      if (t < clean.size() && s < clean[t].size() && clean[t][s]) {
        plan[s].take = static_cast<int>(t);
        plan[s].combined.clear();
        break;
      }
      plan[s].combined.push_back(static_cast<int>(t));
    }
  }
  return plan;
}

std::string SourceText(const SegmentSource& source) {
  if (source.take >= 0) return "from take " + std::to_string(source.take + 1);
  if (source.combined.empty()) return "in no take";
  if (source.combined.size() == 1) return "repaired from take " + Numbers(source.combined);
  return "combined from takes " + Numbers(source.combined);
}

std::string PlanText(int disk, const std::vector<SegmentSource>& plan) {
  std::string text = "Disk " + std::to_string(disk) + ":";
  for (size_t s = 0; s < plan.size(); ++s) {
    text +=
        (s == 0 ? " segment " : ", segment ") + std::to_string(s + 1) + " " + SourceText(plan[s]);
  }
  return text;
}

}  // namespace decoder::takes
