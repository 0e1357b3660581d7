#include "wq_app/target.h"

#include "wq_sim/attack.h"
#include "wq_sim/game/relations.h"

namespace wq::app {

namespace {

bool is_tribe(const sim::Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].kind == sim::RealmKind::Tribe;
}

bool attack_aim(AimMode mode) { return mode.kind == AimKind::Normal || mode.kind == AimKind::Boat; }

}  // namespace

f64 shot_share(ShotKind kind, f64 attack_share) {
  switch (kind) {
    case ShotKind::Probe:
      return 0.01;
    case ShotKind::Share:
      return attack_share;
    case ShotKind::All:
      return 1.0;
  }
  return attack_share;
}

bool match_waiting(const sim::Match& match) { return match.start_gate_state.has_value(); }

AimVerdict aim_verdict(const sim::Match& match, std::optional<u16> local, AimMode mode, std::optional<u32> tile,
                       bool over_foreign_unit, bool quick_attack) {
  AimVerdict v;
  const bool waiting = match_waiting(match);
  const bool on_map = tile && *tile < match.tile_owner.size();
  const bool land = on_map && match.map->is_land(*tile);
  const u16 owner = on_map ? match.tile_owner[*tile] : u16{0};

  if (!local) {
    v.confirm = false;
  } else if (mode.kind == AimKind::Cable) {
    v.confirm = !waiting;
  } else if (quick_attack || waiting || mode.kind == AimKind::Item) {
    v.confirm = false;
  } else if (attack_aim(mode)) {
    v.confirm = land && !over_foreign_unit && owner != 0 && owner != *local && !is_tribe(match, owner);
  } else {
    v.confirm = true;
  }

  if (local && !waiting && attack_aim(mode) && land && !over_foreign_unit && owner != *local) {
    v.foreign = true;
    v.rival = owner != 0 && !is_tribe(match, owner);
    v.land_reach = mode.kind == AimKind::Normal &&
                   (sim::tile_touches_realm(match, *local, *tile) || sim::shares_border(match, *local, owner));
  }
  v.open_land = land && owner == 0;
  return v;
}

AttackPreview attack_preview(const sim::Match& match, u16 local, std::optional<u32> tile, f64 share, bool by_sea,
                             f32 time) {
  AttackPreview p;
  p.troops = local < match.players.size() ? match.players[local].troops * share : 0.0;
  if (tile && *tile < match.tile_owner.size()) {
    const u16 owner = match.tile_owner[*tile];
    if (owner != 0 && owner != local && owner < match.players.size()) p.target = match.players[owner].name;
  }
  p.time = time;
  p.by_sea = by_sea;
  return p;
}

bool hostile_owner(std::optional<u16> owner, std::optional<u16> local, const sim::Match& match) {
  return owner && owner != local && *owner < match.players.size() && !is_tribe(match, *owner);
}

}  // namespace wq::app
