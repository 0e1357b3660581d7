#include "wq_sim/seating.h"

#include <tuple>

#include "wq_base/numeric.h"

namespace wq::sim {

bool seat_nearer(const SeatDistance& a, const SeatDistance& b) {
  return std::tie(a.distance2, a.seat) < std::tie(b.distance2, b.seat);
}

bool anchor_more_covered(const AnchorCover& a, const AnchorCover& b) {
  if (a.covers != b.covers) return a.covers > b.covers;
  return a.anchor < b.anchor;
}

bool standing_ahead(const StandingKey& a, const StandingKey& b) {
  if (a.score != b.score) return a.score > b.score;
  return std::tie(a.side.solo, a.side.id) < std::tie(b.side.solo, b.side.id);
}

bool value_then_id_before(const IdValue& a, const IdValue& b) {
  const i64 ka = total_order_key(a.value), kb = total_order_key(b.value);
  if (ka != kb) return ka < kb;
  return a.id < b.id;
}

bool count_then_id_before(const IdCount& a, const IdCount& b) {
  if (a.count != b.count) return a.count > b.count;
  return a.id < b.id;
}

bool tally_before(const IdCount& a, const IdCount& b) {
  const bool a_zero = a.id == 0, b_zero = b.id == 0;
  if (a_zero != b_zero) return b_zero;
  return count_then_id_before(a, b);
}

bool value_greater(f64 a, f64 b) { return total_order_key(a) > total_order_key(b); }

}  // namespace wq::sim
