#pragma once
// The simulation's own mathematics: exponential, logarithm and square root
// computed in a fixed order of IEEE-754 double operations, the SplitMix64
// finaliser and the match's xoshiro256** generator. Every rule of the
// simulation uses these and never the platform's maths or random sources, so
// that every machine computes the same match bit for bit.

#include <array>
#include <span>
#include <utility>

#include "wq_base/panic.h"
#include "wq_base/types.h"

namespace wq::sim {

inline constexpr f64 LN2 = 0.6931471805599453;
inline constexpr f64 SQRT2_BOUND = 1.4142135623730951;
inline constexpr f64 LARGEST_F64 = 1.7976931348623157e308;
// The SplitMix64 increment.
inline constexpr u64 GOLDEN_GAMMA = 0x9E3779B97F4A7C15ull;

// e^x: 0 for NaN and below -700, the largest double above 700, otherwise a
// 17-term series around the nearest multiple of ln 2.
f64 det_exp(f64 x);

// ln x: the largest negative double for zero, negative values and NaN.
f64 det_ln(f64 x);

// √x by `steps` Newton steps from a bit-pattern guess; 0 for x ≤ 0 (and NaN).
f64 det_sqrt_steps(f64 x, u32 steps);
// √x by eight Newton steps, the root of every distance but a satellite's flight.
inline f64 det_sqrt(f64 x) { return det_sqrt_steps(x, 8); }

// The SplitMix64 finaliser (a bijective mix of the 64 bits).
constexpr u64 splitmix_finalise(u64 z) {
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ull;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z;
}

// One step of the SplitMix64 generator: adds the increment to the state and
// returns the finaliser of the new state.
constexpr u64 splitmix_next(u64& state) {
  state += GOLDEN_GAMMA;
  return splitmix_finalise(state);
}

// The match's random stream: a xoshiro256** generator. Every draw advances the
// state; a query that must leave the match unchanged draws from a copy.
struct MatchRng {
  std::array<u64, 4> s{};

  // s0..s3: the first four outputs of the SplitMix64 generator from the seed,
  // finalise(seed + kγ) for k = 1..4.
  static constexpr MatchRng seeded(u64 seed) {
    MatchRng r;
    u64 state = seed;
    for (u64& word : r.s) word = splitmix_next(state);
    return r;
  }

  constexpr u64 next_u64() {
    u64 result = rotl(s[1] * 5, 7) * 9;
    u64 t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }

  // next_u64() mod n, a plain remainder (no rejection step). n must be above 0.
  u64 below(u64 n) {
    WQ_ASSERT(n > 0, "a draw below 0");
    return next_u64() % n;
  }

  // A uniform draw in [0, 1): the top 53 bits of the next output times 2^-53.
  constexpr f64 uniform() { return static_cast<f64>(next_u64() >> 11) * 0x1p-53; }

  // Fisher–Yates from the end: for i from n down to 2, swap element i−1 with
  // element below(i).
  template <class T>
  void shuffle(std::span<T> items) {
    for (usize i = items.size(); i >= 2; --i) {
      u64 j = below(i);
      std::swap(items[i - 1], items[j]);
    }
  }

  friend constexpr bool operator==(const MatchRng&, const MatchRng&) = default;

 private:
  static constexpr u64 rotl(u64 x, int k) { return (x << k) | (x >> (64 - k)); }
};

// A uniform draw in [0, 1) from the generator (the name the rules use).
inline f64 rng_unit(MatchRng& rng) { return rng.uniform(); }

}  // namespace wq::sim
