#include "wq_view/landings.h"

#include <algorithm>

#include "wq_base/grid_step.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/picks/picks.h"

namespace wq::view {

namespace {
constexpr u32 LANDING_MOST_TICKS = 100000;
}

u64 pace_next_step(u64 e, u32 b, u32 c) {
  // The campaign's lesson walk takes the same steps and also keeps the part step.
  return next_grid_step(e, b, c).first;
}

std::optional<u32> steps_to_finish(const sim::Match& match, const sim::Unit& unit) {
  const auto* boat = unit.data.get_if<sim::UnitData::Transport>();
  if (!boat) return std::nullopt;
  std::pair<u32, u32> pace = sim::boat_pace_of(match, unit.owner).value_or(std::pair<u32, u32>{1, 1});
  // The boat's own pace counts only while its pick is in play.
  if (boat->pace && sim::pick_def_in_match(match, sim::PickKind::TriremePens).research != sim::NOT_IN_VERSION)
    pace = *boat->pace;
  const u64 total = boat->path.size();
  const u64 done = boat->step;
  if (done >= total) return 0;
  const auto [b, c] = pace;
  if (c == 1) {
    const u64 per_tick = b == 0 ? 1 : b;
    const u64 after_first = total > done + per_tick ? total - (done + per_tick) : 0;
    return static_cast<u32>(1 + std::min<u64>(LANDING_MOST_TICKS - 1, (after_first + per_tick - 1) / per_tick));
  }
  u64 e = done;
  u32 count = 0;
  while (e < total && count < LANDING_MOST_TICKS) {
    e = std::max(e + 1, pace_next_step(e, b, c));
    ++count;
  }
  return count;
}

}  // namespace wq::view
