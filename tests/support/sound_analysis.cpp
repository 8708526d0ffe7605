/*
 * Converts 16-bit samples to floats in which full scale is 1.0, and measures their level, spectrum
 * and pitch. PowerByFrequency averages windowed Fft frames, and its result goes to PowerShareAbove
 * together with the same sample rate. Fundamental skips the Fft and probes chosen frequencies
 * through GoertzelPower. The functions share no state.
 */
#include "support/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Works in place and does not scale the result. The size must be a power of two, or the passes
// index past the end.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the elements in bit-reversed order: with n = 8, index 1 swaps with 4 and 3 with 6. The
  // test i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(2 * kPi / len), -std::sin(2 * kPi / len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> x(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * x;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        x *= w;
      }
    }
  }
}

double Hann(int i, int n) { return 0.5 - 0.5 * std::cos(2 * kPi * i / (n - 1)); }

}  // namespace

std::vector<float> MonoFromStereo(const std::vector<int16_t>& in) {
  std::vector<float> out(in.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (static_cast<float>(in[2 * i]) + in[2 * i + 1]) / (2 * 32768.0f);
  return out;
}

std::vector<float> FromPcm(const std::vector<int16_t>& mono) {
  std::vector<float> out(mono.size());
  for (size_t i = 0; i < mono.size(); ++i) out[i] = mono[i] / 32768.0f;
  return out;
}

// Frames overlap by half and an incomplete tail is dropped: 10 samples with size 4 give frames at
// 0, 2, 4 and 6. Input shorter than one frame gives all zeros.
std::vector<double> PowerByFrequency(const std::vector<float>& s, int size) {
  std::vector<double> power(static_cast<size_t>(size / 2 + 1), 0.0);
  std::vector<std::complex<double>> frame(static_cast<size_t>(size));
  int frames = 0;
  for (size_t at = 0; at + size <= s.size(); at += static_cast<size_t>(size / 2), ++frames) {
    for (int i = 0; i < size; ++i) frame[i] = s[at + i] * Hann(i, size);
    Fft(frame);
    for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
  }
  if (frames > 0)
    for (double& p : power) p /= frames;
  return power;
}

double PowerShareAbove(const std::vector<double>& power, int rate, double hz) {
  if (power.size() < 2) return 0;
  // 513 bins at 48000 Hz are 48000 / 1024 = 46.875 Hz apart.
  double binHz = rate / (2.0 * (power.size() - 1));
  double all = 0, above = 0;
  for (size_t k = 1; k < power.size(); ++k) {  // the constant offset is no sound
    all += power[k];
    if (k * binHz >= hz) above += power[k];
  }
  return all > 0 ? above / all : 0;
}

double GoertzelPower(const float* s, int n, int rate, double hz) {
  double w = 2 * kPi * hz / rate, c = 2 * std::cos(w);
  double q1 = 0, q2 = 0;
  for (int i = 0; i < n; ++i) {
    double q0 = c * q1 - q2 + s[i] * Hann(i, n);
    q2 = q1;
    q1 = q0;
  }
  return q1 * q1 + q2 * q2 - c * q1 * q2;
}

// Tries pitches in steps of 0.5 % and sums the power at their harmonics, so lowHz must be above
// zero. On a tie the lower pitch wins.
double Fundamental(const float* s, int n, int rate, double lowHz, double highHz, int harmonics) {
  double best = lowHz, bestPower = -1;
  for (double f = lowHz; f <= highHz; f *= 1.005) {
    double p = 0;
    for (int k = 1; k <= harmonics; ++k) p += GoertzelPower(s, n, rate, f * k);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

double RmsDbfs(const float* s, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += double(s[i]) * s[i];
  if (n <= 0 || sum <= 0) return -std::numeric_limits<double>::infinity();
  return 10 * std::log10(sum / n);
}

double PeakDbfs(const float* s, int n) {
  double peak = 0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(double(s[i])));
  return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

}  // namespace testing_support
