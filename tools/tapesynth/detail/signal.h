// What the renderers share: white noise that is the same with every standard
// library, a slow sine for wow and flutter, and the block size of the frames.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>

namespace tapesynth::detail {

constexpr size_t kBlockFrames = 8192;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Normal deviates from the standard Mersenne Twister, whose output is the same
// everywhere, by the Box-Muller transform, so a seed gives the same noise with
// every standard library.
class Gaussian {
 public:
  explicit Gaussian(std::mt19937& random) : random_(random) {}
  double Next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    const double u = Uniform();
    const double v = Uniform();
    const double radius = std::sqrt(-2 * std::log(u));
    spare_ = radius * std::sin(kTwoPi * v);
    has_spare_ = true;
    return radius * std::cos(kTwoPi * v);
  }

 private:
  double Uniform() { return (static_cast<double>(random_()) + 0.5) / 4294967296.0; }

  std::mt19937& random_;
  double spare_ = 0;
  bool has_spare_ = false;
};

// A slow sine, one step per frame, turned as a phasor: no sine call per
// frame. Renormalised now and then so that rounding does not let it drift.
class Oscillator {
 public:
  Oscillator(double hz, double rate, double phase)
      : c_(std::cos(phase)),
        s_(std::sin(phase)),
        step_c_(std::cos(kTwoPi * hz / rate)),
        step_s_(std::sin(kTwoPi * hz / rate)) {}
  double Sine() const { return s_; }
  void Step() {
    const double c = c_ * step_c_ - s_ * step_s_;
    s_ = s_ * step_c_ + c_ * step_s_;
    c_ = c;
    if (++steps_ % 4096 == 0) {
      const double norm = std::sqrt(c_ * c_ + s_ * s_);
      c_ /= norm;
      s_ /= norm;
    }
  }

 private:
  double c_;
  double s_;
  double step_c_;
  double step_s_;
  uint32_t steps_ = 0;
};

}  // namespace tapesynth::detail
