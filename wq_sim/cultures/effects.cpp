// What a realm's culture changes in the numbers of the economy and the war.

#include <algorithm>

#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

Culture culture_of(const Match& match, u16 realm) { return realm_culture(match, realm); }

// Hills and mountains: land of height 10 and more.
bool high_ground(const TileMap& map, u32 tile) { return map.is_land(tile) && (map.terrain[tile] & MAGNITUDE_MASK) >= 10; }
bool plains(const TileMap& map, u32 tile) { return map.is_land(tile) && (map.terrain[tile] & MAGNITUDE_MASK) < 10; }

// The realm has a Wanderburg in service within 30 tiles of the tile.
bool wanderburg_within_30(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Fortress || u.owner != realm || !wanderburg_ready(match, u)) continue;
    const i64 dx = i64{map.x_of(u.tile)} - i64{map.x_of(tile)}, dy = i64{map.y_of(u.tile)} - i64{map.y_of(tile)};
    if (dx * dx + dy * dy <= 900) return true;
  }
  return false;
}

bool effects_reduit_up(const Match& match, u16 realm) {
  const auto& item = match.players[realm].item_running;
  return item && item->kind == ItemKind::Reduit && match.tick < item->ends;
}

}  // namespace

std::pair<f64, f64> gold_income(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  const f64 w = r.workers > 0.0 ? r.workers : 0.0;
  const f64 factor = r.culture == Culture::Egypt ? EGYPT_WORKER_PAY : 1.0;
  return {worker_income(w, r.kind) * factor, earning_workers(w)};
}

std::pair<f64, f64> trade_income_factor(const Match& match, u16 realm, f64 amount) {
  const f64 factor = culture_of(match, realm) == Culture::NorthKorea ? NORTH_KOREA_TRADE_PAY : 1.0;
  return {amount * factor, factor};
}

AttackModifiers attack_modifiers(const Match& match, u16 attacker, u16 defender, u32 tile, const AttackFacts& facts) {
  AttackModifiers mods;
  f64 g = facts.battery ? BATTERY_PUSH_PACE : 1.0;
  if (!match.settings.cultures) {
    mods.pace = g;
    return mods;
  }
  const TileMap& map = *match.map;
  const Culture a = culture_of(match, attacker);
  const Culture d = culture_of(match, defender);
  if (a == Culture::NorthKorea && leader_eye_covers(match, attacker, tile)) mods.attacker_loss = LEADER_EYE_LOSS_SCALE;
  f64 u = 1.0;
  if (defender != 0) {
    if (d == Culture::NorthKorea) {
      if (leader_eye_covers(match, defender, tile)) {
        mods.defender_loss = LEADER_EYE_LOSS_SCALE;
      } else if (leader_inside(match, defender)) {
        mods.defender_loss = LEADER_BUNKER_LOSS_SCALE;
      }
      if (leader_protected(match, defender)) mods.loss_scale = LEADER_PROTECTED_LOSS_SCALE;
    }
    if (a == Culture::Switzerland) mods.attacker_loss *= SWISS_ATTACK_LOSS;
    if (d == Culture::Switzerland && high_ground(map, tile)) mods.attacker_loss *= SWISS_HILLS_LOSS;
    if (a == Culture::Poland && plains(map, tile)) u = POLISH_CAVALRY_SPEED;
    if (facts.posts != 0) {
      const bool raid = facts.kind == 1 && great_raid_on_attack(match, attacker, facts.attack);
      if ((d == Culture::Poland || raid) && !wanderburg_within_30(match, defender, tile)) {
        mods.post_weight = raid ? 0.0 : 0.5;
      }
    }
  }
  if (a == Culture::Poland && facts.hussar) g *= hussar_camp_speed(match, attacker);
  mods.pace = u * g;
  if (effects_reduit_up(match, attacker)) mods.pace *= 0.8;
  return mods;
}

f64 hussar_camp_speed(const Match& match, u16 realm) {
  if (!match.settings.cultures || culture_of(match, realm) != Culture::Poland) return 1.0;
  return has_research(match, realm, TechId::Fortification) ? HUSSAR_CAMP_SPEED_FORTIFIED : HUSSAR_CAMP_SPEED;
}

bool hussar_camp_reach(const Match& match, u16 realm, u32 tile, const PostList* posts) {
  if (!match.settings.cultures || culture_of(match, realm) != Culture::Poland) return false;
  return realm_post_covers(match, posts, realm, tile);
}

bool great_raid_on_attack(const Match& match, u16 realm, u32 attack) {
  if (realm >= match.players.size()) return false;
  const auto& item = match.players[realm].item_running;
  return item && item->kind == ItemKind::GreatRaid && match.tick < item->ends && item->aim.variant == 1 &&
         item->aim.a == attack;
}

std::string_view unit_kind_name_for(const Match& match, u16 realm, UnitKind kind) {
  const CultureCard* card = culture_by_id(culture_of(match, realm));
  if (card != nullptr && card->in_game == 1 && card->replaces_kind == static_cast<u8>(kind)) return card->unique_name;
  return unit_kind_display_name(kind);
}

f64 air_pace_figure(const Match& match, u16 realm, const AttackState& attack, bool focused) {
  const f64 tiles = static_cast<f64>(std::max<usize>(attack_front_tiles(attack).size(), 1));
  const f64 factor = focused ? 1.5 : 1.0;
  const f64 jets = has_research(match, realm, TechId::JetAge) ? JET_COVER : 1.0;
  return factor * (tiles / 60.0 * 10.0) / jets;
}

u32 landing_boat_limit_of(const Match& match, u16 realm) { return landing_boat_limit(match, realm); }

}  // namespace wq::sim
