// Queries, orderings and list helpers of the world view (see lists.h).

#include "wq_view/lists.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "wq_base/numeric.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::view {

// ---- orderings (an f32 key widened to f64 keeps its total order)

void picked_warship_order(std::vector<PickedWarship>& list) {
  std::stable_sort(list.begin(), list.end(), [](const PickedWarship& a, const PickedWarship& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return a.unit < b.unit;
  });
}

void pick_candidate_order(std::vector<PickCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const PickCandidate& a, const PickCandidate& b) {
    if (const auto c = total_cmp(f64{a.distance_sq}, f64{b.distance_sq}); c != 0) return c < 0;
    return a.unit < b.unit;
  });
}

void post_mark_order(std::vector<PostMark>& list) { std::sort(list.begin(), list.end()); }

void landing_candidate_order(std::vector<LandingCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const LandingCandidate& a, const LandingCandidate& b) {
    if (const auto c = total_cmp(a.cost, b.cost); c != 0) return c < 0;
    return a.tile < b.tile;
  });
}

void breach_tile_order(const sim::TileMap& map, u32 reference, std::vector<u32>& tiles) {
  std::vector<std::pair<f64, u32>> keyed;
  keyed.reserve(tiles.size());
  for (u32 t : tiles) keyed.emplace_back(sim::tile_distance(map, t, reference), t);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (const auto c = total_cmp(a.first, b.first); c != 0) return c < 0;
    return a.second < b.second;
  });
  for (usize i = 0; i < keyed.size(); ++i) tiles[i] = keyed[i].second;
}

const sim::AttackState* followed_attack(const sim::Match& match, std::optional<u16> followed) {
  auto best_of = [&](bool only_followed) -> const sim::AttackState* {
    const sim::AttackState* best = nullptr;
    std::pair<u64, u32> key{0, 0};
    for (const sim::AttackState& a : match.attacks) {
      if (a.finished || a.target == 0) continue;
      if (only_followed && a.attacker != *followed && a.target != *followed) continue;
      const std::pair<u64, u32> k{sim::attack_front_tiles(a).size(), a.id};
      if (best == nullptr || k >= key) best = &a, key = k;
    }
    return best;
  };
  if (followed)
    if (const sim::AttackState* a = best_of(true)) return a;
  return best_of(false);
}

// ---- list helpers

std::vector<std::pair<u32, u32>> tile_coords(std::span<const u32> tiles, const sim::TileMap& map) {
  std::vector<std::pair<u32, u32>> out;
  out.reserve(tiles.size());
  for (u32 t : tiles) out.emplace_back(t % map.width, t / map.width);
  return out;
}

std::vector<NamedId> copy_named_ids(std::span<const std::pair<std::string, u16>> list) {
  std::vector<NamedId> out;
  out.reserve(list.size());
  for (const auto& [name, id] : list) out.push_back({id, name});
  return out;
}

std::vector<u8> crop_texels(std::array<u32, 4> rect, std::span<const u8> texels, u32 row_length, u32 bytes_per_texel) {
  const auto [x0, y0, x1, y1] = rect;
  std::vector<u8> out;
  if (x1 <= x0 || y1 <= y0) return out;
  out.reserve(usize{x1 - x0} * (y1 - y0) * bytes_per_texel);
  for (u32 y = y0; y < y1; ++y) {
    const usize from = (usize{y} * row_length + x0) * bytes_per_texel;
    const usize to = (usize{y} * row_length + x1) * bytes_per_texel;
    out.insert(out.end(), texels.begin() + static_cast<std::ptrdiff_t>(from), texels.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return out;
}

std::optional<std::array<f32, 4>> find_hud_target_rect(std::span<const std::pair<HudTarget, std::array<f32, 4>>> rects,
                                                        HudTarget target) {
  auto carries_value = [](u8 kind) {
    return kind == 13 || kind == 15 || kind == 20 || kind == 30 || kind == 36 || kind == 37 || kind == 42;
  };
  for (const auto& [key, rect] : rects)
    if (key.kind == target.kind && (!carries_value(key.kind) || key.value == target.value)) return rect;
  return std::nullopt;
}

Result<void> saving_context(Result<void> written, const std::string& path) {
  return with_context(std::move(written), "saving " + path);
}

// ---- small lists of the flag map, the start view and the aim

std::vector<CommandReveal> fortress_command_reveal(const sim::Match& match, u16 viewer) {
  std::vector<CommandReveal> out;
  for (const sim::Breach& b : match.space->breaches) {
    if ((b.realm != viewer && b.victim != viewer) || !sim::fortress_command_ready(match, b)) continue;
    const u64 n = b.tiles.size();
    u64 shown = n;
    const auto sweep = std::find_if(match.space->orbital_strikes.begin(), match.space->orbital_strikes.end(), [&](const sim::Sweep& s) {
      return !s.from_high && s.gun == b.unit && s.owner == b.realm && s.path == b.tiles && s.step <= 59;
    });
    if (sweep != match.space->orbital_strikes.end()) {
      const u64 e = sweep->step;
      shown = e == 0 || n == 0 ? 0 : std::min(n * (e - 1) / 60, n - 1) + 1;
    }
    out.push_back({&b, shown});
  }
  return out;
}

std::vector<std::pair<u16, u32>> arriving_outsiders(const sim::Match& match) {
  std::vector<std::pair<u16, u32>> out;
  if (match.settings.mode != sim::Mode::Neighbours || !match.settings.outsiders) return out;
  const std::vector<sim::Outsider>& cast = match.settings.outsiders->cast;
  for (usize i = 0; i < cast.size() && i < match.modes->outsider_state.size(); ++i) {
    const auto& how = cast[i].how.value;
    if (std::holds_alternative<sim::entries::Door>(how) || std::holds_alternative<sim::entries::Landings>(how))
      out.emplace_back(match.modes->outsider_state[i].realm, match.modes->outsider_state[i].arrival_tick);
  }
  return out;
}

}  // namespace wq::view
