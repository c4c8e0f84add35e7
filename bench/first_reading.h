// What the bench tools that compare a codec's output with its clean
// recording read: a 16-bit mono WAV's samples, and recovery's first reading
// of them (its crossing detector and the cycles of the C64's polarity at
// 44.1 kHz), bit by bit with each bit's confidence and frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "decoder/recovery/crossings.h"
#include "decoder/recovery/cycles.h"
#include "decoder/recovery/events.h"

namespace bench {

inline std::vector<float> ReadWav(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> out;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      const size_t end = std::min(bytes.size(), at + 8 + size);
      for (size_t i = at + 8; i + 1 < end; i += 2) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[i], 2);
        out.push_back(static_cast<float>(v) / 32768.0F);
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

// The bits of recovery's first reading at 44.1 kHz, in order; gaps left out.
inline std::vector<decoder::recovery::BitEvent> Bits(const std::vector<float>& x) {
  using namespace decoder::recovery;
  constexpr double kShort = 44100 * 363e-6;
  DetectorSettings ds;
  ds.average_frames = static_cast<int>(std::lround(0.4 * kShort));
  CrossingDetector detector(ds, 44100, kShort * kNominalRatio, 0);
  CycleReader reader(true, {});
  std::vector<int32_t> wave;
  for (const float v : x) wave.push_back(static_cast<int32_t>(std::lround(v * 32768)));
  EventQueue queue;
  std::vector<BitEvent> out;
  auto take = [&](const Crossing& c) {
    reader.Take(c, queue);
    while (!queue.empty()) {
      const BitEvent e = queue.Pop();
      if (!e.gap) out.push_back(e);
    }
  };
  for (size_t at = 0; at < wave.size(); at += CrossingDetector::kMaxFrames)
    detector.Take(wave.data() + at, std::min(CrossingDetector::kMaxFrames, wave.size() - at), take);
  reader.End(queue);
  while (!queue.empty()) {
    const BitEvent e = queue.Pop();
    if (!e.gap) out.push_back(e);
  }
  return out;
}

// The places where the clean reading counts as data: it is sure of the
// cycles around clean bit j, and the clean wave there is loud (its peak over
// blocks of 32 frames at least 0.3 of the whole recording's).
class DataPlaces {
 public:
  DataPlaces(const std::vector<float>& clean, const std::vector<decoder::recovery::BitEvent>& truth)
      : truth_(truth), block_peak_(clean.size() / 32 + 1) {
    for (size_t i = 0; i < clean.size(); ++i) {
      block_peak_[i / 32] = std::max(block_peak_[i / 32], std::fabs(clean[i]));
      peak_ = std::max(peak_, std::fabs(clean[i]));
    }
  }
  bool operator()(size_t j) const {
    for (size_t i = j < 2 ? 0 : j - 2; i <= j + 2 && i < truth_.size(); ++i) {
      const auto block = static_cast<size_t>(std::max<int64_t>(0, truth_[i].frame)) / 32;
      if (truth_[i].confidence < 24 || block >= block_peak_.size() ||
          block_peak_[block] < 0.3F * peak_)
        return false;
    }
    return true;
  }

 private:
  const std::vector<decoder::recovery::BitEvent>& truth_;
  std::vector<float> block_peak_;
  float peak_ = 0;
};

// For each bit read, the clean bit whose cycle ends within a few frames of
// where its own does; -1 for none.
inline std::vector<long> MatchByEnds(const std::vector<decoder::recovery::BitEvent>& read,
                                     const std::vector<decoder::recovery::BitEvent>& truth) {
  constexpr int64_t kNear = 5;
  std::vector<long> match(read.size(), -1);
  for (size_t k = 0, j = 0; k < read.size() && j < truth.size();) {
    const int64_t d = read[k].frame - truth[j].frame;
    if (d > kNear) {
      ++j;
    } else if (d < -kNear) {
      ++k;
    } else {
      match[k] = static_cast<long>(j++);
      ++k;
    }
  }
  return match;
}

}  // namespace bench
