#include "wq_sim/air_contest.h"

#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/unit.h"

namespace wq::sim {

namespace {

constexpr f64 CONTEST_REACH_SQ = 35.0 * 35.0;

}  // namespace

bool is_contested(const Match& match, u32 tile) {
  if (match.settings.part3_off.contested) return false;
  const Unit* airport = unit_on_tile(match, tile);
  if (airport == nullptr || !airport->alive || airport->kind != UnitKind::Airport) return false;
  const auto* s = airport->data.get_if<UnitData::Structure>();
  if (s != nullptr && s->pending != 0) return false;
  const TileMap& map = *match.map;
  const f64 cx = static_cast<f64>(map.x_of(tile)) + 0.5;
  const f64 cy = static_cast<f64>(map.y_of(tile)) + 0.5;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Fighter) continue;
    const auto* wing = u.data.get_if<UnitData::Fighter>();
    if (wing == nullptr || wing->planes == 0) continue;
    const f64 dx = wing->x - cx, dy = wing->y - cy;
    if (dx * dx + dy * dy <= CONTEST_REACH_SQ && air_hostile(match, u.owner, airport->owner)) return true;
  }
  return false;
}

}  // namespace wq::sim
