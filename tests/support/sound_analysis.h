#pragma once
// Listening in tests: power by frequency of rendered sound (a plain radix-2 FFT over Hann-windowed
// frames), the power of single frequencies (Goertzel), the fundamental of a harmonic sound
// and levels in dBFS.

#include <cstdint>
#include <vector>

namespace testing_support {

/// Mono samples in -1..1 from interleaved 16-bit stereo (the two channels averaged).
std::vector<float> MonoFromStereo(const std::vector<int16_t>& interleaved);
std::vector<float> FromPcm(const std::vector<int16_t>& mono);

/// Average power by frequency over frames of `size` samples (a power of two), `size / 2 + 1` bins
/// of rate / size Hz each.
std::vector<double> PowerByFrequency(const std::vector<float>& s, int size = 4096);

/// Share of the power at or above `hz` (0..1).
double PowerShareAbove(const std::vector<double>& power, int rate, double hz);

/// Power of one frequency over the samples (Hann-windowed Goertzel).
double GoertzelPower(const float* s, int n, int rate, double hz);

/// The fundamental within [lowHz, highHz] of a harmonic sound: the candidate whose first
/// `harmonics` multiples hold the most power, searched on a fine grid.
double Fundamental(const float* s, int n, int rate, double lowHz, double highHz, int harmonics = 4);

/// Root mean square and peak, in dB below full scale (-inf for silence).
double RmsDbfs(const float* s, int n);
double PeakDbfs(const float* s, int n);

}  // namespace testing_support
