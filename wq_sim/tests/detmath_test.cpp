#include "wq_sim/detmath.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

constexpr f64 NaN = std::numeric_limits<f64>::quiet_NaN();

u64 bits(f64 v) { return std::bit_cast<u64>(v); }

// Bit patterns written down from an independent transcription of the
// algorithms (binary64, no fused operations). They pin the order of operations:
// a reordered series or a library call changes the last bits.
struct Golden {
  f64 x;
  u64 want;
};

TEST(DetExp, MatchesTheSeriesBitForBit) {
  const Golden cases[] = {
      {0.0, 0x3ff0000000000000}, {-0.0, 0x3ff0000000000000}, {1.0, 0x4005bf0a8b145768},
      {-0.4, 0x3fe57343067270ed}, {0.5, 0x3ffa61298e1e069b}, {-1.0, 0x3fd78b56362cef39},
      {2.5, 0x40285d6fd931e0bd}, {10.0, 0x40d5829dcf950562}, {-10.0, 0x3f07cd79b5647c97},
      {700.0, 0x7f0d945df4f8ee2c}, {-700.0, 0x00d14f2b0fb92f8b}, {123.456, 0x4b11428e1cbc0171},
  };
  for (auto c : cases) EXPECT_EQ(bits(det_exp(c.x)), c.want) << c.x;
}

TEST(DetExp, ClampsOutsideSevenHundredAndNaN) {
  EXPECT_EQ(det_exp(700.0000001), LARGEST_F64);
  EXPECT_EQ(det_exp(std::numeric_limits<f64>::infinity()), LARGEST_F64);
  EXPECT_EQ(bits(det_exp(-700.0000001)), bits(0.0));
  EXPECT_EQ(bits(det_exp(-std::numeric_limits<f64>::infinity())), bits(0.0));
  EXPECT_EQ(bits(det_exp(NaN)), bits(0.0));
  // 700 itself goes through the series and stays finite.
  EXPECT_TRUE(std::isfinite(det_exp(700.0)));
  EXPECT_LT(det_exp(700.0), LARGEST_F64);
}

TEST(DetExp, StaysCloseToTheTrueExponential) {
  for (f64 x = -700.0; x <= 700.0; x += 0.37) {
    f64 want = std::exp(x);
    EXPECT_NEAR(det_exp(x) / want, 1.0, 1e-13) << x;
  }
}

TEST(DetLn, MatchesTheSeriesBitForBit) {
  const Golden cases[] = {
      {1.0, 0x0000000000000000},   {2.0, 0x3fe62e42fefa39ef},   {0.5, 0xbfe62e42fefa39ef},
      {10.0, 0x40026bb1bbb55515},  {3.0, 0x3ff193ea7aad030a},   {0.1, 0xc0026bb1bbb55515},
      {1e-300, 0xc085963447f87fb5}, {1e300, 0x4085963447f87fb5},
      // a subnormal keeps its raw exponent field of 0
      {5e-324, 0xc08628b76e3a7b61},
  };
  for (auto c : cases) EXPECT_EQ(bits(det_ln(c.x)), c.want) << c.x;
}

TEST(DetLn, RefusesWhatHasNoLogarithm) {
  for (f64 x : {0.0, -0.0, -1.0, -1e-300, NaN}) EXPECT_EQ(det_ln(x), -LARGEST_F64) << x;
}

TEST(DetLn, SplitsTheMantissaAtTheRootOfTwo) {
  // A mantissa exactly at the bound is not above it: no halving, exponent kept.
  f64 root = SQRT2_BOUND;
  EXPECT_EQ(bits(det_ln(root)), 0x3fd62e42fefa39f2u);
  EXPECT_EQ(det_ln(root * 2.0), 1.0 * LN2 + det_ln(root));
  // The next mantissa up is halved and its exponent raised by one: at 1.0 × 2^0
  // it already counts one ln 2, and at 2^-1 none.
  f64 above = std::nextafter(root, 2.0);
  EXPECT_EQ(bits(det_ln(above)), 0x3fd62e42fefa39f2u);
  EXPECT_EQ(det_ln(above), 1.0 * LN2 + det_ln(above * 0.5));
}

TEST(DetLn, StaysCloseToTheTrueLogarithm) {
  for (f64 x = 1e-6; x < 1e6; x *= 1.37) EXPECT_NEAR(det_ln(x), std::log(x), 1e-13 * (1.0 + std::fabs(std::log(x)))) << x;
}

TEST(DetSqrt, NewtonStepsFromTheBitGuess) {
  const Golden cases[] = {
      // one unit in the last place below the correctly rounded √2
      {2.0, 0x3ff6a09e667f3bcc},   {25.0, 0x4014000000000000}, {3.0, 0x3ffbb67ae8584caa},
      {0.5, 0x3fe6a09e667f3bcc},   {1e-300, 0x20ca2fe76a3f9475}, {1e300, 0x5f138d352e5096af},
      {123456789.0, 0x40c5b38e373b76fe},
  };
  for (auto c : cases) EXPECT_EQ(bits(det_sqrt(c.x)), c.want) << c.x;
  EXPECT_NE(det_sqrt(2.0), std::sqrt(2.0));
  for (f64 x : {0.0, -0.0, -4.0, NaN}) EXPECT_EQ(bits(det_sqrt(x)), bits(0.0)) << x;
  // Fewer steps stop short: none gives the guess itself, one the first step from it.
  const f64 guess = std::bit_cast<f64>((std::bit_cast<u64>(2.0) >> 1) + 0x1FF7800000000000ull);
  EXPECT_EQ(det_sqrt_steps(2.0, 0), guess);
  EXPECT_EQ(det_sqrt_steps(2.0, 1), (2.0 / guess + guess) * 0.5);
  // The four steps a satellite's flight takes already give the eight's root
  // on the squared distances it meets.
  for (auto c : cases) EXPECT_EQ(bits(det_sqrt_steps(c.x, 4)), c.want) << c.x;
}

// The series and the Newton steps written out in full, every step taken: the
// functions stop early where the rest cannot move a bit, so they must agree
// with these on every input.
f64 full_ln(f64 x) {
  if (!(x > 0.0)) return -LARGEST_F64;
  u64 b = std::bit_cast<u64>(x);
  f64 m = std::bit_cast<f64>((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  i64 adj = 0;
  if (m > SQRT2_BOUND) {
    m *= 0.5;
    adj = 1;
  }
  f64 e = static_cast<f64>(static_cast<i64>((b >> 52) & 0x7FF) + adj - 1023);
  f64 c = (m - 1.0) / (m + 1.0);
  f64 d = c * c;
  f64 p = c;
  f64 sum = 0.0 + p;
  for (int k = 3; k <= 59; k += 2) {
    p = d * p;
    sum += p / static_cast<f64>(k);
  }
  return e * LN2 + (sum + sum);
}

f64 full_sqrt(f64 x) {
  if (!(x > 0.0)) return 0.0;
  f64 g = std::bit_cast<f64>((std::bit_cast<u64>(x) >> 1) + 0x1FF7800000000000ull);
  for (int i = 0; i < 8; ++i) g = (x / g + g) * 0.5;
  return g;
}

TEST(DetMath, StoppingEarlyChangesNoBit) {
  std::vector<f64> inputs = {std::numeric_limits<f64>::infinity(), std::numeric_limits<f64>::max(),
                             std::numeric_limits<f64>::denorm_min(), std::numeric_limits<f64>::min(),
                             SQRT2_BOUND, std::nextafter(SQRT2_BOUND, 2.0), 1.0, std::nextafter(1.0, 2.0),
                             std::nextafter(1.0, 0.0)};
  // Squared tile distances and small counts, the common arguments.
  for (u64 n = 1; n <= 200'000; ++n) inputs.push_back(static_cast<f64>(n));
  MatchRng rng = MatchRng::seeded(11);
  for (int i = 0; i < 400'000; ++i) {
    // Any positive finite pattern, subnormals included.
    inputs.push_back(std::bit_cast<f64>(rng.next_u64() % 0x7FF0000000000000ull));
    // Near one and the root of two, where the series is shortest and longest.
    inputs.push_back(1.0 + (rng.uniform() - 0.5) * 1e-6);
    inputs.push_back(SQRT2_BOUND * (1.0 + (rng.uniform() - 0.5) * 1e-9));
    inputs.push_back(rng.uniform() * 1e6);
  }
  for (f64 x : inputs) {
    ASSERT_EQ(bits(det_ln(x)), bits(full_ln(x))) << x;
    ASSERT_EQ(bits(det_sqrt(x)), bits(full_sqrt(x))) << x;
  }
}

TEST(SplitMix, FinaliserAndStream) {
  // The published SplitMix64 stream from state 0.
  u64 state = 0;
  EXPECT_EQ(splitmix_next(state), 0xe220a8397b1dcdafu);
  EXPECT_EQ(splitmix_next(state), 0x6e789e6aa1b965f4u);
  EXPECT_EQ(splitmix_finalise(GOLDEN_GAMMA), 0xe220a8397b1dcdafu);
  EXPECT_EQ(splitmix_finalise(0), 0u);
}

TEST(MatchRng, SeedsFromTheSplitMixSequence) {
  MatchRng r = MatchRng::seeded(0);
  EXPECT_EQ(r.s[0], splitmix_finalise(GOLDEN_GAMMA));
  EXPECT_EQ(r.s, (std::array<u64, 4>{0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4, 0x06c45d188009454f, 0xf88bb8a8724c81ec}));
  EXPECT_EQ(r.next_u64(), 0x99ec5f36cb75f2b4u);
  EXPECT_EQ(r.next_u64(), 0xbf6e1f784956452au);
  EXPECT_EQ(r.next_u64(), 0x1a5f849d4933e6e0u);
  EXPECT_EQ(r.next_u64(), 0x6aa594f1262d2d2cu);
}

TEST(MatchRng, BelowIsAPlainRemainder) {
  MatchRng r = MatchRng::seeded(42);
  std::vector<u64> got;
  for (u64 n : {1ull, 2ull, 3ull, 10ull, 1000ull, 1ull << 63}) got.push_back(r.below(n));
  EXPECT_EQ(got, (std::vector<u64>{0, 0, 2, 3, 476, 4975814793210974776ull}));
  EXPECT_EQ(r.uniform(), 0.7192585778779156);
  EXPECT_EQ(rng_unit(r), 0.8500084439109727);
}

TEST(MatchRng, BelowOneStillAdvances) {
  MatchRng r = MatchRng::seeded(5);
  MatchRng before = r;
  EXPECT_EQ(r.below(1), 0u);
  EXPECT_NE(r, before);
  before.next_u64();
  EXPECT_EQ(r, before);
}

TEST(MatchRng, UniformStaysInTheUnitInterval) {
  MatchRng r = MatchRng::seeded(9);
  for (int i = 0; i < 10000; ++i) {
    f64 u = r.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(MatchRng, ShufflesFromTheEnd) {
  MatchRng r = MatchRng::seeded(7);
  std::vector<int> items(10);
  std::iota(items.begin(), items.end(), 0);
  r.shuffle(std::span<int>(items));
  EXPECT_EQ(items, (std::vector<int>{8, 3, 9, 0, 7, 2, 1, 6, 5, 4}));
  EXPECT_EQ(r.s, (std::array<u64, 4>{0xe6cd3a7b557bf34d, 0xd18ff315d999ab4a, 0x915340e0773e5962, 0xa37005dc958311bb}));

  // Lists of zero or one element draw nothing.
  MatchRng quiet = MatchRng::seeded(7);
  MatchRng copy = quiet;
  std::vector<int> one{1};
  quiet.shuffle(std::span<int>(one));
  quiet.shuffle(std::span<int>());
  EXPECT_EQ(quiet, copy);
}

TEST(MatchRng, SameSeedSameStream) {
  MatchRng a = MatchRng::seeded(0xdeadbeef);
  MatchRng b = MatchRng::seeded(0xdeadbeef);
  for (u64 n = 1; n < 2000; ++n) ASSERT_EQ(a.below(n), b.below(n));
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace wq::sim
