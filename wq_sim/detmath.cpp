#include "wq_sim/detmath.h"

#include <bit>

#include "wq_base/numeric.h"

// Every expression below is written in the order in which it must be evaluated:
// a different association or a fused multiply-add changes the last bit, and
// with it every match that depends on the result.

namespace wq::sim {

f64 det_exp(f64 x) {
  if (x != x) return 0.0;
  if (x > 700.0) return LARGEST_F64;
  if (x < -700.0) return 0.0;

  f64 kf = x >= 0.0 ? x / LN2 + 0.5 : x / LN2 - 0.5;
  i64 k = sat_cast<i64>(kf);
  f64 r = x - static_cast<f64>(k) * LN2;

  f64 t2 = (0.5 * r) * r;
  f64 t3 = (r / 3.0) * t2;
  f64 t4 = (0.25 * r) * t3;
  f64 t5 = (r / 5.0) * t4;
  f64 t6 = (r / 6.0) * t5;
  f64 t7 = (r / 7.0) * t6;
  f64 t8 = (0.125 * r) * t7;
  f64 t9 = (r / 9.0) * t8;
  f64 t10 = (r / 10.0) * t9;
  f64 t11 = (r / 11.0) * t10;
  f64 t12 = (r / 12.0) * t11;
  f64 t13 = (r / 13.0) * t12;
  f64 t14 = (r / 14.0) * t13;
  f64 t15 = (r / 15.0) * t14;
  f64 t16 = (0.0625 * r) * t15;
  f64 t17 = (r / 17.0) * t16;

  f64 s = 1.0 + r;
  s += t2;
  s += t3;
  s += t4;
  s += t5;
  s += t6;
  s += t7;
  s += t8;
  s += t9;
  s += t10;
  s += t11;
  s += t12;
  s += t13;
  s += t14;
  s += t15;
  s += t16;
  f64 e = t17 + s;

  if (k > 1023) return e * LARGEST_F64;
  if (k < -1022) return e * 0.0;
  return e * std::bit_cast<f64>(static_cast<u64>(k + 1023) << 52);
}

f64 det_ln(f64 x) {
  if (!(x > 0.0)) return -LARGEST_F64;
  u64 bits = std::bit_cast<u64>(x);
  f64 m = std::bit_cast<f64>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  i64 adj = 0;
  if (m > SQRT2_BOUND) {
    m *= 0.5;
    adj = 1;
  }
  // Subnormal inputs keep their raw exponent field of 0.
  f64 e = static_cast<f64>(static_cast<i64>((bits >> 52) & 0x7FF) + adj - 1023);

  f64 c = (m - 1.0) / (m + 1.0);
  f64 d = c * c;
  f64 p = c;
  f64 sum = 0.0 + p;
  for (int k = 3; k <= 59; k += 2) {
    p = d * p;
    const f64 term = p / static_cast<f64>(k);
    const f64 next = sum + term;
    // Every term has the sign of c and none is larger than the one before
    // (d < 1): once a term leaves the sum as it was, so does every later one,
    // and the rest of the series is skipped without changing a bit.
    if (next == sum) break;
    sum = next;
  }
  return e * LN2 + (sum + sum);
}

f64 det_sqrt_steps(f64 x, u32 steps) {
  if (!(x > 0.0)) return 0.0;
  f64 g = std::bit_cast<f64>((std::bit_cast<u64>(x) >> 1) + 0x1FF7800000000000ull);
  // The steps, stopped once a step gives back its own guess: every later step
  // would give it back again.
  for (u32 i = 0; i < steps; ++i) {
    const f64 next = (x / g + g) * 0.5;
    if (next == g) return g;
    g = next;
  }
  return g;
}

}  // namespace wq::sim
