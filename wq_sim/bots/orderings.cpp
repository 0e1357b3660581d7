#include "wq_sim/bots/orderings.h"

#include <algorithm>
#include <tuple>

#include "wq_base/numeric.h"
#include "wq_sim/war/defence.h"

namespace wq::sim {

void order_airports_by_front(const TileMap& map, std::optional<u32> front, std::vector<const Unit*>& airports) {
  std::stable_sort(airports.begin(), airports.end(), [&](const Unit* a, const Unit* b) {
    if (front) {
      const auto c = total_cmp(tile_distance(map, a->tile, *front), tile_distance(map, b->tile, *front));
      if (c != 0) return c < 0;
    }
    return a->tile < b->tile;
  });
}

void order_craft_kinds(std::array<std::pair<SatKind, u32>, 2>& kinds) {
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

void order_economy_kinds(std::array<std::pair<UnitKind, u32>, 4>& kinds) {
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

void order_tiles_by_distance(std::vector<TileAtDistance>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TileAtDistance& a, const TileAtDistance& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return a.tile < b.tile;
  });
}

void order_spread_candidates(std::vector<SpreadCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const SpreadCandidate& a, const SpreadCandidate& b) {
    if (a.safe != b.safe) return a.safe;
    if (a.key != b.key) return a.key < b.key;
    return a.tile < b.tile;
  });
}

void order_defence_targets(const Match& match, std::vector<std::pair<i64, u32>>& list) {
  struct Keyed {
    u32 key;
    i32 d2;
    u32 tile;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(list.size());
  for (const auto& [d2, tile] : list) keyed.push_back({trench_post_figure(match, tile), static_cast<i32>(d2), tile});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key != b.key ? a.key < b.key : a.d2 < b.d2; });
  for (usize i = 0; i < keyed.size(); ++i) list[i] = {keyed[i].d2, keyed[i].tile};
}

void order_pick_candidates(std::vector<PickCandidate>& list) {
  std::sort(list.begin(), list.end(), [](const PickCandidate& a, const PickCandidate& b) {
    return std::tie(a.d2, a.rank, a.tile) < std::tie(b.d2, b.rank, b.tile);
  });
}

void order_council_scores(std::vector<CouncilScore>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const CouncilScore& a, const CouncilScore& b) { return total_cmp(a.score, b.score) > 0; });
}

void order_cities_by_distance(std::vector<std::pair<f64, u32>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return total_cmp(a.first, b.first) < 0; });
}

void order_rail_candidates(std::vector<RailCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const RailCandidate& a, const RailCandidate& b) {
    return a.d2 != b.d2 ? a.d2 < b.d2 : a.slot < b.slot;
  });
}

void order_sea_links(std::vector<SeaLink>& list) {
  std::stable_sort(list.begin(), list.end(), [](const SeaLink& a, const SeaLink& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return std::tie(a.source, a.from, a.to) < std::tie(b.source, b.from, b.to);
  });
}

void order_naval_candidates(std::vector<NavalCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const NavalCandidate& a, const NavalCandidate& b) {
    if (a.cls != b.cls) return a.cls < b.cls;
    return total_cmp(a.distance, b.distance) < 0;
  });
}

void keep_first_change_per_tile(std::vector<TileChange>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TileChange& a, const TileChange& b) { return a.tile < b.tile; });
  list.erase(std::unique(list.begin(), list.end(), [](const TileChange& a, const TileChange& b) { return a.tile == b.tile; }),
             list.end());
}

void order_picks_by_start(std::vector<std::pair<u32, u32>>& list) { std::stable_sort(list.begin(), list.end()); }

f64 sum_by_realm(std::vector<std::pair<u16, f64>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  f64 sum = -0.0;
  for (const auto& [realm, amount] : list) sum += amount;
  return sum;
}

void order_figures_realms_first(std::vector<std::pair<u16, u32>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if ((a.first == 0) != (b.first == 0)) return b.first == 0;
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
}

void order_by_value_then_realm(std::vector<std::pair<u16, u32>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
}

}  // namespace wq::sim
