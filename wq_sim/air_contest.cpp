#include "wq_sim/air_contest.h"

#include <algorithm>
#include <optional>

#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/unit.h"

namespace wq::sim {

namespace {

constexpr f64 CONTEST_REACH_SQ = 35.0 * 35.0;

// An Airport in service that wings could contest: its owner and centre.
struct Contestable {
  u16 owner = 0;
  f64 cx = 0.0;
  f64 cy = 0.0;

  bool contested_by(const Match& match, f64 x, f64 y, u16 wing_owner) const {
    const f64 dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= CONTEST_REACH_SQ && air_hostile(match, wing_owner, owner);
  }
};

// The airport on the tile; none while contests are switched off.
std::optional<Contestable> contestable_airport(const Match& match, u32 tile) {
  if (match.settings.part3_off.contested) return std::nullopt;
  const Unit* airport = unit_on_tile(match, tile);
  if (airport == nullptr || !airport->alive || airport->kind != UnitKind::Airport) return std::nullopt;
  const auto* s = airport->data.get_if<UnitData::Structure>();
  if (s != nullptr && s->pending != 0) return std::nullopt;
  const TileMap& map = *match.map;
  return Contestable{.owner = airport->owner,
                     .cx = static_cast<f64>(map.x_of(tile)) + 0.5,
                     .cy = static_cast<f64>(map.y_of(tile)) + 0.5};
}

const UnitData::Fighter* contesting_wing(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::Fighter) return nullptr;
  const auto* wing = u.data.get_if<UnitData::Fighter>();
  return wing == nullptr || wing->planes == 0 ? nullptr : wing;
}

}  // namespace

bool is_contested(const Match& match, u32 tile) {
  const std::optional<Contestable> airport = contestable_airport(match, tile);
  if (!airport) return false;
  return std::any_of(match.units.begin(), match.units.end(), [&](const Unit& u) {
    const UnitData::Fighter* wing = contesting_wing(u);
    return wing != nullptr && airport->contested_by(match, wing->x, wing->y, u.owner);
  });
}

std::optional<ContestWing> contest_wing(const Unit& u) {
  if (const UnitData::Fighter* wing = contesting_wing(u)) return ContestWing{wing->x, wing->y, u.owner};
  return std::nullopt;
}

std::vector<ContestWing> contest_wings(const Match& match) {
  std::vector<ContestWing> out;
  for (const Unit& u : match.units) {
    if (const std::optional<ContestWing> w = contest_wing(u)) out.push_back(*w);
  }
  return out;
}

bool is_contested(const Match& match, u32 tile, std::span<const ContestWing> wings) {
  const std::optional<Contestable> airport = contestable_airport(match, tile);
  if (!airport) return false;
  return std::any_of(wings.begin(), wings.end(),
                     [&](const ContestWing& w) { return airport->contested_by(match, w.x, w.y, w.owner); });
}

}  // namespace wq::sim
