// Playing culture items, and the culture clock that refills and ends them.
#include <algorithm>
#include <variant>
#include <vector>

#include "wq_sim/air/air.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/cultures/horse.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::sim {

namespace {

using Refusal = std::optional<std::string_view>;

// The flow log's record of each bomb a Military Parade launches: the silo's
// Parade Square (0/1), the owner, and the bomb's unit id, the silo's tile, the
// target tile and the launch's cost, so that a census can tell a parade's
// launch from any other.
constexpr u8 PARADE_FLOW = 14;

// The aim kind a target answers: 0 nothing, 1 an attack, 2 a silo, 3 a tile.
u8 target_aim(const ItemTarget& target) { return static_cast<u8>(target.value.index()); }

bool aim_fits(u8 aim, const ItemTarget& target) {
  const u8 given = target_aim(target);
  return aim == 4 ? given == 3 : aim == given;
}

// The item runs and may not be played over: the three that wait for the clock
// to resolve them block until it has, the others until their end tick.
bool blocks_play(const Match& match, const Realm& r, ItemKind own) {
  if (!r.item_running) return false;
  const CultureItem& item = *r.item_running;
  if (item.kind == ItemKind::TrojanHorse || item.kind == ItemKind::FreedomDelivery || item.kind == ItemKind::Doomsday) {
    return true;
  }
  return item.kind == own && item.ends > match.tick;
}

const AttackState* items_running_attack(const Match& match, u32 id) {
  for (const AttackState& a : match.attacks) {
    if (a.id == id) return a.finished || a.retreating ? nullptr : &a;
  }
  return nullptr;
}

Refusal dates_and_milk(Match& match, u16 realm) {
  Realm& r = match.players[realm];
  const f64 cap = realm_troop_cap(match, realm);
  const f64 room = cap - (r.troops + r.workers);
  if (room < 1.0) return "your people are already at their maximum";
  const f64 gain = std::min(cap * EGYPT_RATIONS_SHARE, room);
  const f64 troops = gain * r.troop_ratio;
  r.troops += troops;
  r.workers += gain - troops;
  return std::nullopt;
}

ItemAim aim_of(const ItemTarget& target) {
  ItemAim aim;
  aim.variant = target_aim(target);
  if (const auto* a = std::get_if<ItemTarget::Attack>(&target.value)) aim.a = a->attack;
  if (const auto* s = std::get_if<ItemTarget::SiloAt>(&target.value)) {
    aim.a = s->silo;
    aim.b = s->tile;
  }
  if (const auto* t = std::get_if<ItemTarget::Tile>(&target.value)) aim.a = t->tile;
  return aim;
}

// An item ends: its running record goes and `ItemEnded` follows, but for the
// items that act at their end: those wait in `acting` for the clock.
void end_item(Match& match, u16 realm, std::vector<std::pair<u16, CultureItem>>& acting) {
  Realm& r = match.players[realm];
  const CultureItem item = *r.item_running;
  r.item_running.reset();
  if (item.kind == ItemKind::TrojanHorse || item.kind == ItemKind::FreedomDelivery || item.kind == ItemKind::Doomsday) {
    acting.emplace_back(realm, item);
    return;
  }
  match.events.push_back(events::ItemEnded{.player = realm, .item = item.kind});
}

bool silo_of(const Match& match, u16 realm, u32 silo) {
  if (silo >= match.units.size()) return false;
  const Unit& u = match.units[silo];
  return u.alive && u.kind == UnitKind::MissileSilo && u.owner == realm;
}

bool doomsday_bell_near(const Match& match) {
  const u32 end = match.settings.match_ticks;
  return match.settings.mode == Mode::Doomsday && !match.winner && end != 0 && match.tick < end &&
         end - match.tick <= DOOMSDAY_LAST_LAUNCH_TICKS;
}

// The parade's bombs fly from its silo at its tile, free of charge; outside a
// Doomsday match each takes one warhead of the silo's stock.
void launch_parade(Match& match, u16 realm, const ItemAim& aim) {
  const u32 silo = aim.a;
  const u32 tile = aim.b;
  const bool doomsday = match.settings.mode == Mode::Doomsday;
  const bool on_map = tile < match.map->tile_count();
  const u16 owner = on_map ? match.tile_owner[tile] : 0;
  const Realm& r = match.players[realm];
  const bool fizzles = !r.alive || !r.seated || structure_disabled(match, UnitKind::MissileSilo) ||
                       doomsday_bell_near(match) || !on_map || owner == realm || same_team(match, realm, owner) ||
                       !silo_of(match, realm, silo);
  const u32 count = fizzles ? 0 : silo_parade_count(match, realm, silo);
  const u32 silo_tile = fizzles ? 0 : match.units[silo].tile;
  if (fizzles || (!doomsday && ready_rounds_at(match, silo_tile) < count)) {
    match.events.push_back(events::DoomsdayFizzled{.player = realm, .tile = tile});
    return;
  }
  LaunchPlan plan{.distance = tile_distance(*match.map, silo_tile, tile),
                  .silo = silo,
                  .silo_tile = silo_tile,
                  .target_owner = owner};
  const bool square = silo_has_parade_square(match, realm, silo);
  for (u32 i = 0; i < count; ++i) {
    if (!doomsday) match.ready_rounds[silo_tile] = ready_rounds_at(match, silo_tile) - 1;
    plan.allied = realms_allied(match, realm, owner);
    fly_from_silo(match, realm, NukeKind::Atom, tile, plan);
    if (!match.flow_log_on) continue;
    FlowRecord f;
    f.kind = PARADE_FLOW;
    f.flag = square ? 1 : 0;
    f.a = realm;
    f.words[0] = unit_id_of(match, static_cast<u32>(match.units.size() - 1));
    f.words[1] = silo_tile;
    f.words[2] = tile;
    f.amounts[0] = plan.price;
    match.flow_log.push_back(f);
  }
}

// An item that acts at its end does so, then ends.
void act_at_end(Match& match, u16 realm, const CultureItem& item) {
  if (item.kind == ItemKind::Doomsday && item.aim.variant == 2) launch_parade(match, realm, item.aim);
  if (item.kind == ItemKind::TrojanHorse && item.aim.variant == 3) land_trojan_horse(match, realm, item.aim.d, item.aim.a);
  const Realm& r = match.players[realm];
  if (item.kind == ItemKind::FreedomDelivery && item.aim.variant == 3 && r.alive && r.seated) {
    strike_delivery(match, realm, item.aim.d, item.aim.c, item.aim.a);
  }
  match.events.push_back(events::ItemEnded{.player = realm, .item = item.kind});
}

bool item_time_up(const Match& match, const CultureItem& item) {
  if (item.kind == ItemKind::GreatRaid && item.aim.variant == 1 && items_running_attack(match, item.aim.a) == nullptr) {
    return true;  // the Winged Hussars end with their attack
  }
  return match.tick >= item.ends;
}

}  // namespace

std::optional<std::string_view> use_item(Match& match, u16 realm, const ItemTarget& target) {
  if (!match.settings.cultures) return "cultures are off in this match";
  Realm& r = match.players[realm];
  const CultureCard* card = culture_by_id(r.culture);
  if (card == nullptr) return "you have no culture";
  if (card->in_game != 1) return "this item is not in the game yet";
  if (!aim_fits(card->aim, target)) return "that is not what this item is aimed at";
  if (blocks_play(match, r, card->item)) return "it is already running";
  if (item_charges(r) == 0) return "no charge left";
  HorseAim horse;
  DeliveryAim delivery;
  switch (card->item) {
    case ItemKind::Rations:
      if (const Refusal no = dates_and_milk(match, realm)) return no;
      break;
    case ItemKind::GreatRaid: {
      const AttackState* a = items_running_attack(match, std::get<ItemTarget::Attack>(target.value).attack);
      if (a == nullptr || a->attacker != realm || a->target == 0) {
        return "the Winged Hussars need one of your attacks on a realm";
      }
      break;
    }
    case ItemKind::Reduit:
      break;
    case ItemKind::Doomsday: {
      const auto* at = std::get_if<ItemTarget::SiloAt>(&target.value);
      if (at == nullptr) return "that is not one of your silos";
      if (const Refusal no = check_parade_launch(match, realm, at->silo, at->tile)) return no;
      break;
    }
    case ItemKind::TrojanHorse: {
      horse = check_port_reach(match, realm, std::get<ItemTarget::Tile>(target.value).tile);
      if (horse.refusal) return horse.refusal;
      break;
    }
    case ItemKind::FreedomDelivery: {
      delivery = check_item_aim(match, realm, card->item, std::get<ItemTarget::Tile>(target.value).tile);
      if (delivery.refusal) return delivery.refusal;
      break;
    }
  }
  item_charges(r) -= 1;
  item_played_at(r) = match.tick;
  const u32 ends = match.tick + card->item_delay;
  if (card->item_delay != 0) {
    r.item_running = CultureItem{.started = match.tick, .kind = card->item, .ends = ends, .aim = aim_of(target)};
    if (card->item == ItemKind::TrojanHorse) {
      r.item_running->aim.c = horse.port;
      r.item_running->aim.d = horse.target;
    }
    if (card->item == ItemKind::FreedomDelivery) {
      r.item_running->aim.c = delivery.airport;
      r.item_running->aim.d = delivery.victim;
    }
  }
  match.events.push_back(events::ItemUsed{.player = realm, .item = card->item, .target = target, .ends_at = ends});
  return std::nullopt;
}

std::optional<std::string_view> check_parade_launch(const Match& match, u16 realm, u32 silo, u32 tile) {
  if (structure_disabled(match, UnitKind::MissileSilo)) return "nukes are disabled";
  if (!silo_of(match, realm, silo)) return "that is not one of your silos";
  const auto* s = match.units[silo].data.get_if<UnitData::Structure>();
  if (s != nullptr && s->pending != 0) return "still being built";
  if (tile >= match.map->tile_count()) return "bad target";
  if (const Refusal no = neighbours_land_refusal(match, tile)) return no;
  const u16 owner = match.tile_owner[tile];
  if (owner == realm) return "that is your own land";
  if (same_team(match, realm, owner)) return "that is your teammate's land";
  return std::nullopt;
}

bool silo_has_parade_square(const Match& match, u16 realm, u32 silo) {
  const CultureCard* card = culture_by_id(realm_culture(match, realm));
  return card != nullptr && card->item == ItemKind::Doomsday && silo_of(match, realm, silo) &&
         part3_pick_live(match, match.units[silo].tile, PickKind::ParadeSquare);
}

u32 silo_parade_count(const Match& match, u16 realm, u32 silo) {
  return silo_has_parade_square(match, realm, silo) ? PARADE_SQUARE_BOMBS : PARADE_BOMBS;
}

void culture_items_step(Match& match) {
  const usize count = std::min<usize>(match.players.size(), 0x10000);
  std::vector<std::pair<u16, CultureItem>> acting;
  std::vector<u32> cooldowns(count, 0);
  for (usize id = 1; id < count; ++id) cooldowns[id] = culture_item_recharge(match, static_cast<u16>(id));
  for (usize id = 1; id < count; ++id) {
    const u16 realm = static_cast<u16>(id);
    Realm& r = match.players[id];
    const CultureCard* card = culture_by_id(r.culture);
    if (card == nullptr) continue;
    if (r.item_running && item_time_up(match, *r.item_running)) end_item(match, realm, acting);
    if (!r.alive || !r.seated) continue;
    const u32 next = next_charge_at(r);
    if (next >= 1 && next <= match.tick) {
      if (item_charges(r) < card->max_charges) item_charges(r) += 1;
      next_charge_at(r) = next + cooldowns[id];
    }
    if (match.tick % 100 == 0) push_pop_history(r, r.troops + r.workers);
  }
  for (const auto& [realm, item] : acting) act_at_end(match, realm, item);
}

void armoury_charge(Match& match, u16 realm) {
  if (realm >= match.players.size() || match.settings.part3_off.heritage) return;
  Realm& r = match.players[realm];
  const CultureCard* card = culture_by_id(r.culture);
  if (r.culture != Culture::Poland || card == nullptr) return;
  const auto held = match.research->culture_counts.find(realm);
  if (held == match.research->culture_counts.end() || held->second < WINGED_ARMOURY_CRATES || item_charges(r) >= card->max_charges) return;
  item_charges(r) += 1;
  match.research->culture_counts.erase(held);
  match.events.push_back(events::ArmouryCharged{.owner = realm, .charges = item_charges(r)});
}

void armoury_step(Match& match) {
  std::vector<u16> realms;
  for (const auto& [realm, count] : match.research->culture_counts) realms.push_back(realm);
  for (u16 realm : realms) armoury_charge(match, realm);
}

}  // namespace wq::sim
