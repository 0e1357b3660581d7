// The culture census's intake: set-up, the mark before a step, and what every
// step's events and the match after it add.
#include "wq_report/culture_census.h"

#include <cmath>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::report {

using sim::Culture;
using sim::Event;
using sim::Match;
using sim::PickKind;
using sim::RealmKind;
using sim::UnitKind;
namespace ev = sim::events;

namespace {

constexpr u8 CULTURE_CENSUS_NATION = 2;
constexpr u8 CULTURE_CENSUS_GREECE = 4;
constexpr u8 CULTURE_CENSUS_USA = 5;

u8 culture_byte(Culture c) { return static_cast<u8>(c); }

bool is_heritage(PickKind kind) { return static_cast<u8>(kind) >= static_cast<u8>(PickKind::Pyramid); }

// The culture a heritage path belongs to.
u8 heritage_culture(PickKind kind) {
  switch (kind) {
    case PickKind::Pyramid: return 1;
    case PickKind::WingedArmoury: return 2;
    case PickKind::Seilbahn: return 3;
    case PickKind::TriremePens: return 4;
    case PickKind::BomberWing: return 5;
    case PickKind::ParadeSquare: return 6;
    default: return 0;
  }
}

bool is_nation_now(const Match& m, u16 realm) {
  return realm != 0 && realm < m.players.size() && m.players[realm].kind == RealmKind::Nation;
}

// The start culture of a realm that was a nation at set-up.
std::optional<u8> start_nation_culture(const std::map<u16, StartRealm>& start, u16 realm) {
  const auto it = start.find(realm);
  if (it == start.end() || it->second.kind != CULTURE_CENSUS_NATION) return std::nullopt;
  return it->second.culture;
}

// The newest use of the realm on the tile that passes `fits`.
template <class Fits>
HorseUse* newest_use(std::vector<HorseUse>& horses, u16 realm, u32 tile, Fits fits) {
  for (auto it = horses.rbegin(); it != horses.rend(); ++it) {
    if (it->realm == realm && it->tile == tile && fits(*it)) return &*it;
  }
  return nullptr;
}

void take_horse_events(CultureCensus& c, const Match& m, std::span<const Event> events) {
  const u32 t = m.tick;
  for (const Event& e : events) {
    if (const auto* u = e.get_if<ev::ItemUsed>()) {
      const auto* aim = std::get_if<sim::ItemTarget::Tile>(&u->target.value);
      if (u->item != sim::ItemKind::TrojanHorse || aim == nullptr) continue;
      const auto start = c.start_realms.find(u->player);
      if (start == c.start_realms.end()) continue;
      const bool twice = std::any_of(c.horses.begin(), c.horses.end(),
                                     [&](const HorseUse& h) { return h.realm == u->player && h.used_at == t; });
      if (twice) continue;
      c.horses.push_back(HorseUse{.state = HORSE_PENDING,
                                  .tile = aim->tile,
                                  .used_at = t,
                                  .deadline = u->ends_at,
                                  .realm = u->player,
                                  .realm_kind = start->second.kind});
    } else if (const auto* l = e.get_if<ev::HorseLanded>()) {
      HorseUse* h = newest_use(c.horses, l->player, l->tile, [](const HorseUse& x) { return x.state == HORSE_PENDING; });
      if (h == nullptr) continue;
      h->state = HORSE_LANDED;
      h->posted = l->posted ? 1 : 0;
      h->landed_at = t;
      h->troops = l->troops;
    } else if (const auto* f = e.get_if<ev::HorseFizzled>()) {
      HorseUse* h = newest_use(c.horses, f->player, f->tile, [](const HorseUse& x) { return x.state == HORSE_PENDING; });
      if (h != nullptr) h->state = HORSE_FIZZLED;
    } else if (const auto* r = e.get_if<ev::CampRaised>()) {
      HorseUse* h = newest_use(c.horses, r->owner, r->tile,
                               [t](const HorseUse& x) { return x.state == HORSE_LANDED && x.landed_at == t; });
      if (h == nullptr) continue;
      h->camp_unit = r->unit < m.units.size() ? sim::unit_id_of(m, r->unit) : r->unit;
      const bool listed = std::any_of(m.beachhead_camps.begin(), m.beachhead_camps.end(), [&](const sim::CampTrial& b) {
        return b.unit == h->camp_unit && b.realm == r->owner && b.tile == r->tile;
      });
      h->camp = listed ? 1 : 0;
    }
  }
}

void take_heritage_purchases(CultureCensus& c, const Match& m, std::span<const Event> events) {
  for (const Event& e : events) {
    const auto* p = e.get_if<ev::PickFitted>();
    if (p == nullptr || !is_heritage(p->kind)) continue;
    const u8 culture = heritage_culture(p->kind);
    const auto nation = c.nation_cultures.find(p->owner);
    if (nation == c.nation_cultures.end() || nation->second != culture || !is_nation_now(m, p->owner)) continue;
    if (p->tile >= m.tile_unit.size() || m.tile_unit[p->tile] == 0) continue;
    const u32 slot = m.tile_unit[p->tile] - 1;
    if (slot >= m.units.size()) continue;
    const sim::Unit& unit = m.units[slot];
    if (!unit.alive || unit.owner != p->owner || unit.kind != sim::pick_building(p->kind)) continue;
    const sim::PickEntry* entry = sim::pick_on(m, p->tile);
    if (entry == nullptr || entry->kind != p->kind || !(entry->paid > 0.0) || entry->tarp || entry->active_at != m.tick)
      continue;
    const u32 id = sim::unit_id_of(m, slot);
    if (entry->serial != id) continue;
    if (!c.seen_heritage_picks.insert({id, p->kind}).second) continue;
    c.heritage_purchases.push_back(HeritagePurchase::of(m.tick, p->owner, p->kind, culture));
  }
}

void take_boat_flow(CultureCensus& c, std::span<const Event> events, std::span<const LaunchReceipt> boats) {
  std::map<u16, std::pair<u32, u32>> counts;  // realm -> (launch receipts, BoatLaunched events)
  const auto culture_flow = [&c](u16 owner) -> BoatFlow* {
    const auto culture = start_nation_culture(c.start_realms, owner);
    return culture ? &c.flows_by_culture[*culture] : nullptr;
  };
  for (const LaunchReceipt& b : boats) {
    counts[b.owner].first += 1;
    c.flow_totals.sent += 1;
    if (BoatFlow* f = culture_flow(b.owner)) f->sent += 1;
  }
  for (const Event& e : events) {
    if (const auto* l = e.get_if<ev::BoatLanded>()) {
      c.flow_totals.route_arrivals += 1;
      c.flow_totals.arrival_troops += l->troops;
      if (BoatFlow* f = culture_flow(l->owner)) {
        f->route_arrivals += 1;
        f->arrival_troops += l->troops;
      }
    } else if (const auto* s = e.get_if<ev::BoatLaunched>()) {
      counts[s->owner].second += 1;
    } else if (const auto* d = e.get_if<ev::UnitDestroyed>()) {
      if (d->kind != UnitKind::Transport || d->by == 0 || d->by == d->owner) continue;
      c.flow_totals.sunk_other_realm += 1;
      if (BoatFlow* f = culture_flow(d->owner)) f->sunk_other_realm += 1;
    }
  }
  for (const auto& [realm, n] : counts) {
    const u32 d = n.first > n.second ? n.first - n.second : n.second - n.first;
    c.flow_totals.launch_receipt_mismatches += d;
    if (BoatFlow* f = culture_flow(realm)) f->launch_receipt_mismatches += d;
  }
}

void take_boat_records(CultureCensus& c, const Match& m, std::span<const LaunchReceipt> boats) {
  for (const LaunchReceipt& b : boats) {
    if (!is_nation_now(m, b.owner)) continue;
    c.boats[b.unit_id] = BoatRecord{.launch_troops = b.troops,
                                    .owner = b.owner,
                                    .culture = culture_byte(m.players[b.owner].culture),
                                    .status = BOAT_AT_SEA,
                                    .shipwrights = b.shipwrights,
                                    .hit_once = 0};
  }
  for (auto& [id, record] : c.boats) {
    if (record.status != BOAT_AT_SEA) continue;
    const sim::UnitSlot at = sim::unit_slot_index(m, id);
    if (!at.found) {
      record.status = BOAT_GONE;
      continue;
    }
    const sim::Unit& unit = m.units[at.slot];
    const auto* boat = unit.data.get_if<sim::UnitData::Transport>();
    if (boat == nullptr) continue;
    if (boat->hits != 0) record.hit_once = 1;
    if (unit.alive) continue;
    if (boat->step < boat->path.size())
      record.status = BOAT_LOST_AT_SEA;
    else
      record.status = boat->returning ? BOAT_RETURNED : BOAT_LANDED;
  }
}

}  // namespace

CultureCensus new_culture_census(const Match& m) {
  CultureCensus c;
  c.nk = new_nk_census_tracker(m);
  c.start_realms = realm_snapshot(m, 1);
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (r.kind == RealmKind::Nation && r.culture != Culture::None) c.nation_cultures[id] = culture_byte(r.culture);
  }
  for (const auto& [tile, entry] : m.picks) {
    if (is_heritage(entry.kind)) c.seen_heritage_picks.insert({entry.serial, entry.kind});
  }
  c.boat_flow_start = m.tick;
  c.usa.recording_started_tick = m.tick;
  c.next_unit_id = sim::unit_id_of(m, static_cast<u32>(m.units.size()));
  return c;
}

void census_pre_tick(CultureCensus& census, const Match& match) {
  refresh_nk_census_tracker(census.nk, match);
  census.next_unit_id = sim::unit_id_of(match, static_cast<u32>(match.units.size()));
}

std::vector<LaunchReceipt> boat_launches(const Match& m) {
  std::vector<LaunchReceipt> out;
  if (!m.flow_log_on) return out;
  // The tile changes share the launches' kind but are kept apart, short.
  for (const sim::FlowRecord& f : m.flow_log.whole_records()) {
    if (f.kind != sim::FLOW_BOAT_LAUNCH) continue;
    out.push_back({f.words[1], f.a, f.amounts[0], f.flag});
  }
  return out;
}

u64 wing_launches(const Match& m, u32 next_unit_id) {
  u64 n = 0;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    if (m.units[slot].kind == UnitKind::Fighter && sim::unit_id_of(m, slot) >= next_unit_id) ++n;
  }
  return n;
}

void usa_tally_intake(UsaTally& usa, const std::map<u16, StartRealm>& start_realms, const Match& m,
                      std::span<const Event> events, u64 wings) {
  if (usa.last_tick == m.tick) return;
  usa.last_tick = m.tick;
  usa.flights_launched += wings;
  for (const auto& [attack, value] : m.air->air_balance) {
    usa.cover_samples += 1;
    usa.cover_abs_sum += std::fabs(value);
  }
  const auto american = [&](u16 realm) { return start_nation_culture(start_realms, realm) == CULTURE_CENSUS_USA; };
  for (const Event& e : events) {
    if (const auto* u = e.get_if<ev::ItemUsed>()) {
      if (u->item == sim::ItemKind::FreedomDelivery && american(u->player)) usa.uses += 1;
    } else if (const auto* x = e.get_if<ev::ItemEnded>()) {
      if (x->item == sim::ItemKind::FreedomDelivery && american(x->player)) usa.ended += 1;
    } else if (const auto* s = e.get_if<ev::DeliveryStruck>()) {
      if (!american(s->player)) continue;
      usa.struck += 1;
      usa.attacks_hit += s->attacks;
      usa.killed_troops += s->killed;
      usa.structures_levelled += s->levelled;
      usa.structures_destroyed += s->destroyed;
    } else if (const auto* d = e.get_if<ev::DeliveryShotDown>()) {
      if (american(d->player)) usa.shot_down += 1;
    }
  }
}

void census_intake(CultureCensus& c, const Match& m, std::span<const Event> events,
                   std::span<const LaunchReceipt> boats, u64 wings) {
  const u32 t = m.tick;
  if (!c.terminal_at && m.winner) c.terminal_at = t;
  take_horse_events(c, m, events);
  usa_tally_intake(c.usa, c.start_realms, m, events, wings);
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (r.kind == RealmKind::Nation && r.culture != Culture::None) c.nation_cultures[id] = culture_byte(r.culture);
  }
  take_heritage_purchases(c, m, events);
  if (c.boat_flow_tick != t) {
    c.boat_flow_tick = t;
    take_boat_flow(c, events, boats);
  }
  take_boat_records(c, m, boats);
  for (const Event& e : events) {
    const auto* d = e.get_if<ev::UnitDestroyed>();
    if (d == nullptr || d->kind != UnitKind::Transport || !is_nation_now(m, d->owner)) continue;
    c.sunk_by_culture[culture_byte(m.players[d->owner].culture)] += 1;
  }
  if (t == 6000 || t == 12000) {
    u32 warships = 0;
    for (const sim::Unit& u : m.units) {
      if (u.alive && u.kind == UnitKind::Warship && is_nation_now(m, u.owner) &&
          culture_byte(m.players[u.owner].culture) == CULTURE_CENSUS_GREECE)
        ++warships;
    }
    (t == 6000 ? c.greek_warships_10m : c.greek_warships_20m) = warships;
  }
}

void culture_report_intake(CultureCensus& c, const Match& m, std::span<const Event> events) {
  CultureCounters& k = c.counters;
  using Fall = sim::KeepFallCause;
  for (const Event& e : events) {
    if (const auto* u = e.get_if<ev::ItemUsed>()) {
      c.item_uses.push_back({u->player, static_cast<u16>(u->item), m.tick});
    } else if (const auto* x = e.get_if<ev::ItemEnded>()) {
      if (x->item == sim::ItemKind::Doomsday) k.parade_ran_out += 1;
    } else if (e.is<ev::DoomsdayFizzled>()) {
      k.parade_fizzled += 1;
    } else if (const auto* r = e.get_if<ev::StrongholdRaised>()) {
      if (r->keep == sim::KeepKind::Gotthard) k.gotthard_raised += 1;
      if (r->keep == sim::KeepKind::Bunker) k.bunker_raised += 1;
    } else if (const auto* f = e.get_if<ev::StrongholdFell>()) {
      if (f->keep == sim::KeepKind::Pass) continue;
      auto& slots = f->keep == sim::KeepKind::Gotthard ? k.gotthard_fell : k.bunker_fell;
      if (std::holds_alternative<Fall::Bomb>(f->why.value) || std::holds_alternative<Fall::AirStrike>(f->why.value))
        slots[0] += 1;
      else if (std::holds_alternative<Fall::Overrun>(f->why.value) || std::holds_alternative<Fall::Siege>(f->why.value))
        slots[1] += 1;
      else
        slots[2] += 1;
    } else if (const auto* h = e.get_if<ev::StrongholdHit>()) {
      if (h->keep == sim::KeepKind::Bunker) k.bunker_hits += 1;
    } else if (const auto* b = e.get_if<ev::GotthardBesieged>()) {
      if (b->left == 600) k.sieges_begun += 1;
    } else if (const auto* g = e.get_if<ev::StrongholdFired>()) {
      if (g->gun == sim::GunKind::MachineGun) {
        k.gun_troops_mg += g->killed;
      } else {
        k.gun_troops_shells += g->killed;
        k.shells += 1;
      }
    } else if (e.is<ev::CampRaised>()) {
      k.camps_pitched += 1;
    } else if (const auto* ce = e.get_if<ev::CampEnded>()) {
      (ce->kept ? k.camps_dug_in : k.camps_struck) += 1;
    } else if (const auto* hl = e.get_if<ev::HorseLanded>()) {
      k.horses_landed += 1;
      if (hl->posted) k.horses_posted += 1;
      k.horse_troops += hl->troops;
    } else if (e.is<ev::HorseFizzled>()) {
      k.horses_fizzled += 1;
    } else if (const auto* ds = e.get_if<ev::DeliveryStruck>()) {
      k.deliveries_struck += 1;
      k.delivery_attacks += ds->attacks;
      k.delivery_troops += ds->killed;
      k.delivery_levelled += ds->levelled;
      k.delivery_destroyed += ds->destroyed;
    } else if (e.is<ev::DeliveryShotDown>()) {
      k.deliveries_shot_down += 1;
    } else if (const auto* lr = e.get_if<ev::LeaderRaised>()) {
      (lr->sister ? k.sisters_raised : k.leaders_raised) += 1;
    } else if (const auto* ld = e.get_if<ev::LeaderDied>()) {
      if (ld->sister) {
        k.sisters_died += 1;
      } else {
        k.leaders_died[ld->why.value.index()] += 1;
      }
    } else if (e.is<ev::LeaderWarned>()) {
      k.warnings += 1;
    } else if (const auto* ls = e.get_if<ev::LeaderSheltered>()) {
      if (ls->inside) k.into_bunker += 1;
    } else if (e.is<ev::LeaderEscaped>()) {
      k.tunnel_escapes += 1;
    } else if (e.is<ev::LineEnded>()) {
      k.lines_ended += 1;
    }
  }
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (r.culture == Culture::None) continue;
    std::vector<u32>& history = c.land_history[id];
    if (history.size() < m.tick) history.resize(m.tick, r.tiles);
    history.push_back(r.tiles);
  }
}

void census_step(CultureCensus& census, const Match& match, std::span<const Event> events) {
  observe_census_tick(census.nk, match, events);
  const std::vector<LaunchReceipt> boats = boat_launches(match);
  census_intake(census, match, events, boats, wing_launches(match, census.next_unit_id));
  culture_report_intake(census, match, events);
}

}  // namespace wq::report
