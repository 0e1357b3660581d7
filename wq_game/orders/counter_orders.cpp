#include "wq_game/orders/counter_orders.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::game {

namespace act = sim::actions;

f64 counter_troops(const sim::Match& match, u16 own, f64 inbound, f64 share) {
  const f64 troops = own < match.players.size() ? match.players[own].troops : 0.0;
  f64 t = share * troops;
  if (!std::isnan(inbound)) t = std::min(t, inbound);
  return std::max(t, 0.0);
}

std::optional<std::vector<sim::Action>> counter_attack_orders(const sim::Match& match, u16 own, u16 attacker,
                                                              f64 inbound, f64 share) {
  if (inbound < 1.0 || own >= match.players.size()) return std::nullopt;
  const sim::TileMap& map = *match.map;
  std::optional<u32> at;
  for (const u32 h : sim::border_tiles(match, own)) {
    const u32 x = h % map.width, y = h / map.width;
    const std::pair<bool, u32> around[] = {
        {x > 0, h - 1}, {x + 1 < map.width, h + 1}, {y > 0, h - map.width}, {y + 1 < map.height, h + map.width}};
    for (const auto& [inside, n] : around)
      if (inside && match.tile_owner[n] == attacker) {
        at = n;
        break;
      }
    if (at) break;
  }
  if (!at) return std::nullopt;
  const f64 troops = match.players[own].troops;
  const f64 ratio = troops <= 0 ? 0.0 : counter_troops(match, own, inbound, share) / troops;
  return std::vector<sim::Action>{act::SetAttackRatio{ratio}, act::Attack{*at}, act::SetAttackRatio{share}};
}

}  // namespace wq::game
