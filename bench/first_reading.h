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

}  // namespace bench
