#pragma once
// The generator's random numbers: one seeded stream (splitmix64) with the few draws the generator needs.
// The same seed gives the same sequence on every run; independent sub-streams come from Fork, so adding
// draws to one part of the generator does not shift the numbers of another.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kelto {

// A 64-bit mix of two values (the splitmix64 finaliser over their combination).
inline std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a + 0x9E3779B97F4A7C15ULL * (b + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// FNV-1a of a text, to derive sub-streams from names.
inline std::uint64_t HashText(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ULL;
  }
  return h;
}

class SourceRng {
 public:
  explicit SourceRng(std::uint64_t seed) : state_(MixSeed(seed, 0x5EED)) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // [0, 1)
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // lo .. hi inclusive (lo <= hi).
  int Int(int lo, int hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
  }
  bool Chance(double p) { return Uniform() < p; }
  double Normal(double mean = 0.0, double sd = 1.0) {
    double u1 = Uniform();
    if (u1 < 1e-300) u1 = 1e-300;
    const double u2 = Uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
  // Exponentially distributed with the given mean.
  double Exponential(double mean) { return -mean * std::log(1.0 - Uniform()); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Next() % items.size())];
  }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Next() % N)];
  }
  // An index drawn with the given non-negative weights (the last index when they sum to 0).
  std::size_t Weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double x = Uniform() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (x < weights[i]) return i;
      x -= weights[i];
    }
    return weights.empty() ? 0 : weights.size() - 1;
  }
  // An independent stream for a named part.
  SourceRng Fork(std::uint64_t salt) const { return SourceRng(MixSeed(state_, salt)); }
  SourceRng Fork(std::string_view name) const { return Fork(HashText(name)); }

 private:
  std::uint64_t state_;
};

}  // namespace kelto
