#include "wq_game/texts/numbers.h"

#include <cmath>

#include "wq_base/numfmt.h"

namespace wq::game {

std::string format_compact_number(f64 x) {
  const f64 a = std::abs(x);
  if (a >= 1'000'000'000) return fmt_fixed(x / 1'000'000'000, 1) + "B";
  if (a >= 1'000'000) return fmt_fixed(x / 1'000'000, 2) + "M";
  if (a >= 10'000) return fmt_fixed(x / 1000, 0) + "K";
  if (a >= 1000) return fmt_fixed(x / 1000, 1) + "K";
  return fmt_fixed(x, 0);
}

std::string format_mm_ss(u64 s) {
  std::string out;
  append_int(out, s / 60);
  out.push_back(':');
  const u64 sec = s % 60;
  out.push_back(static_cast<char>('0' + sec / 10));
  out.push_back(static_cast<char>('0' + sec % 10));
  return out;
}

std::string clock_text_down(u64 ticks) { return format_mm_ss(ticks / 10); }
std::string format_clock(u64 ticks) { return format_mm_ss(ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }

}  // namespace wq::game
