#include "wq_sim/air/air_contest.h"

#include <algorithm>
#include <optional>

#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/unit.h"

namespace wq::sim {

namespace {

constexpr f64 CONTEST_REACH = 35.0;
constexpr f64 CONTEST_REACH_SQ = CONTEST_REACH * CONTEST_REACH;
constexpr u32 SQUARE = 64;  // tiles a side of the squares of a ContestSky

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

bool airport_contested(const Match& match, u32 tile) {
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

bool airport_contested(const Match& match, u32 tile, std::span<const ContestWing> wings) {
  const std::optional<Contestable> airport = contestable_airport(match, tile);
  if (!airport) return false;
  return std::any_of(wings.begin(), wings.end(),
                     [&](const ContestWing& w) { return airport->contested_by(match, w.x, w.y, w.owner); });
}

u32 ContestSky::column(f64 x) const {
  if (!(x >= 0.0)) return 0;
  const f64 c = x / SQUARE;
  return c >= static_cast<f64>(columns_) ? columns_ - 1 : static_cast<u32>(c);
}

u32 ContestSky::row(f64 y) const {
  if (!(y >= 0.0)) return 0;
  const f64 r = y / SQUARE;
  return r >= static_cast<f64>(rows_) ? rows_ - 1 : static_cast<u32>(r);
}

ContestSky::ContestSky(const TileMap& map, std::span<const ContestWing> wings)
    : columns_(std::max<u32>((map.width + SQUARE - 1) / SQUARE, 1)), rows_(std::max<u32>((map.height + SQUARE - 1) / SQUARE, 1)) {
  // A wing off every square's reckoning (not a number) contests nothing.
  const auto placed = [](const ContestWing& w) { return w.x == w.x && w.y == w.y; };
  const auto square = [this](const ContestWing& w) { return row(w.y) * columns_ + column(w.x); };
  starts_.assign(usize{columns_} * rows_ + 1, 0);
  for (const ContestWing& w : wings) {
    if (placed(w)) starts_[square(w) + 1] += 1;
  }
  for (usize i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
  wings_.resize(starts_.back());
  std::vector<u32> next(starts_.begin(), starts_.end() - 1);
  for (const ContestWing& w : wings) {
    if (placed(w)) wings_[next[square(w)]++] = w;
  }
}

bool ContestSky::contested(const Match& match, u32 tile) const {
  const std::optional<Contestable> airport = contestable_airport(match, tile);
  if (!airport) return false;
  // Every wing within reach lies in the squares that the reach's box touches.
  const u32 c0 = column(airport->cx - CONTEST_REACH), c1 = column(airport->cx + CONTEST_REACH);
  const u32 r0 = row(airport->cy - CONTEST_REACH), r1 = row(airport->cy + CONTEST_REACH);
  for (u32 r = r0; r <= r1; ++r) {
    for (u32 c = c0; c <= c1; ++c) {
      const usize s = usize{r} * columns_ + c;
      for (u32 i = starts_[s]; i < starts_[s + 1]; ++i) {
        if (airport->contested_by(match, wings_[i].x, wings_[i].y, wings_[i].owner)) return true;
      }
    }
  }
  return false;
}

}  // namespace wq::sim
