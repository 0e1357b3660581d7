#include "wq_report/air_idle.h"

#include <cstdlib>

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "wq_base/id_maps.h"
#include "wq_base/numfmt.h"
#include "wq_report/run_stats.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"

namespace wq::report {

using sim::Match;
using sim::UnitKind;

namespace {

constexpr u32 SPELL_TICKS = 50;

u8 realm_class(const Match& m, u16 realm) {
  if (realm >= m.players.size()) return 2;
  switch (m.players[realm].kind) {
    case sim::RealmKind::Player: return 0;
    case sim::RealmKind::Nation: return 1;
    default: return 2;
  }
}

u16 job_number(const sim::FighterJob& job) { return static_cast<u16>(job.value.index()); }

using Flight = AirRoster::Wing;

const sim::AttackState* attack_with_id(const Match& m, u32 id) {
  const auto it = std::find_if(m.attacks.begin(), m.attacks.end(), [id](const sim::AttackState& a) { return a.id == id; });
  return it != m.attacks.end() ? &*it : nullptr;
}

f64 dist(f64 ax, f64 ay, f64 bx, f64 by) {
  const f64 dx = ax - bx, dy = ay - by;
  return sim::det_sqrt(dx * dx + dy * dy);
}

bool off_map(const Match& m, f64 x, f64 y) {
  const f64 w = static_cast<f64>(m.map->width), h = static_cast<f64>(m.map->height);
  return x < 0.5 || y < 0.5 || x > w - 0.5 || y > h - 0.5;
}

bool at_work(const Match& m, const std::vector<Flight>& all, const Flight& f) {
  const sim::UnitData::Fighter& w = *f.wing;
  if (std::holds_alternative<sim::FighterJob::Engage>(w.job.value)) {
    // The square tells the far pairs apart before the root is taken.
    return std::any_of(all.begin(), all.end(), [&](const Flight& o) {
      const f64 dx = o.wing->x - w.x, dy = o.wing->y - w.y;
      return dx * dx + dy * dy <= 37.0 && dist(o.wing->x, o.wing->y, w.x, w.y) <= 6.0 &&
             pair_blocked_either_way(m, o.unit->owner, f.unit->owner);
    });
  }
  if (const auto* s = std::get_if<sim::FighterJob::Support>(&w.job.value)) {
    const sim::AttackState* a = attack_with_id(m, s->attack);
    return a != nullptr && !a->finished && dist(w.x, w.y, w.tx, w.ty) <= 14.0;
  }
  return false;
}

std::string_view front_reason(const Match& m, const sim::UnitData::Fighter& w, u32 attack) {
  const sim::AttackState* a = attack_with_id(m, attack);
  if (a == nullptr) return "its front gone";
  if (a->finished) return "its front ended";
  if (!sim::attack_front_centre(m, *a)) return "its front has no border";
  if (off_map(m, w.tx, w.ty)) return "its front off the map";
  return "short of its station";
}

std::string_view field_reason(const Match& m, const sim::UnitData::Fighter& w, f64 field_distance) {
  if (!m.air->airport_hangars.contains(w.home)) return "its field gone";
  if (off_map(m, w.tx, w.ty)) return "its field off the map";
  if (field_distance <= 3.0) return "at its field, not landed";
  return "held short of its field";
}

std::string_view front_search(const Match& m, const Flight& f, f64 fx, f64 fy) {
  const u16 owner = f.unit->owner;
  const sim::Realm& r = m.players[owner];
  std::optional<u16> focus;
  if (r.air_focus && *r.air_focus < m.players.size()) {
    const sim::Realm& t = m.players[*r.air_focus];
    if (t.seated && t.alive) focus = *r.air_focus;
  }
  bool any = false, in_reach = false;
  const f64 reach = sim::structure_reach(m, f.wing->home);
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 1.0) continue;
    const bool concerns = (a.attacker == owner && a.target != 0) || a.target == owner;
    if (!concerns) continue;
    if (focus && a.attacker != *focus && a.target != *focus) continue;
    const auto c = sim::attack_front_centre(m, a);
    if (!c) continue;
    any = true;
    if (dist(c->x, c->y, fx, fy) <= reach) in_reach = true;
  }
  if (!any) return focus ? "a focus with no front" : "no front";
  if (in_reach) return "a front in reach, not taken yet";
  return focus ? "its focus's fronts out of reach" : "its realm's fronts out of reach";
}

std::string_view after_text(const Match& m, const FlightIdle& rec, u16 owner) {
  switch (rec.last_task) {
    case 3: return "after cargo prey";
    case 2: return "after an enemy flight";
    case 1:
      return rec.last_opponent != 0 && sim::realms_are_friends(m, owner, rec.last_opponent)
                 ? "after a front an alliance ended"
                 : "after a front";
    default: return "no task seen";
  }
}

SpellKey spell_key(const Match& m, const std::vector<Flight>& all, const Flight& f, const FlightIdle& rec, u8 kind,
                   u8 cls, f64 field_distance, f64 fx, f64 fy, u32 tick) {
  const sim::UnitData::Fighter& w = *f.wing;
  std::string_view task, reason;
  switch (job_number(w.job)) {
    case 0:
      task = "no order";
      reason = front_search(m, f, fx, fy);
      break;
    case 1: {
      const u32 attack = std::get<sim::FighterJob::Support>(w.job.value).attack;
      const bool relieving = std::any_of(all.begin(), all.end(), [&](const Flight& o) {
        if (o.slot == f.slot || o.unit->owner != f.unit->owner) return false;
        const auto* s = std::get_if<sim::FighterJob::Support>(&o.wing->job.value);
        return s != nullptr && s->attack == attack && dist(o.wing->x, o.wing->y, o.wing->tx, o.wing->ty) <= 14.0;
      });
      task = relieving ? "relieving" : "going to a front";
      reason = front_reason(m, w, attack);
      break;
    }
    case 2:
      task = "engaging";
      reason = "its enemy out of gun range";
      break;
    case 3:
      task = "intercepting";
      reason = "its prey out of reach";
      break;
    case 4:
      task = field_distance <= 3.0 ? "waiting to land" : "returning";
      reason = field_reason(m, w, field_distance);
      break;
    default:
      task = "sweeping";
      reason = "short of its station";
      break;
  }
  if (field_distance <= 3.0 && tick - rec.first_seen < 30) task = "launching";
  bool room_full = false;
  if (const auto h = m.air->airport_hangars.find(w.home); h != m.air->airport_hangars.end()) {
    const u32 cap = sim::airport_plane_cap(m, w.home);
    room_full = cap != 0 && u64{h->second.stock} + sim::planes_homed_at(m, w.home) >= cap;
  }
  return {kind, cls, task, reason, after_text(m, rec, f.unit->owner), room_full};
}

}  // namespace

AirRoster air_roster(const Match& m) {
  AirRoster roster;
  for (usize i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive) continue;
    if (u.kind == UnitKind::Airport) roster.airports.push_back(&u);
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    if (u.kind == UnitKind::Fighter && f != nullptr) roster.wings.push_back({static_cast<u32>(i), &u, f});
  }
  return roster;
}

bool air_idle_log_wanted(const char* value) { return value != nullptr && std::string_view(value) == "1"; }

void air_idle_step(AirIdleTally& t, const Match& m, const AirRoster& roster) {
  const u32 tick = m.tick;
  u32 human_airports = 0;
  for (const sim::Unit* a : roster.airports) {
    if (a->owner < m.players.size() && m.players[a->owner].kind == sim::RealmKind::Player) human_airports += 1;
  }
  const std::vector<Flight>& flights = roster.wings;
  t.most_human_airports = std::max(t.most_human_airports, human_airports);
  if (flights.empty() && t.flights.empty()) return;

  const u32 width = m.map->width;
  std::set<u32> seen;
  for (const Flight& f : flights) {
    const sim::UnitData::Fighter& w = *f.wing;
    const u8 cls = realm_class(m, f.unit->owner);
    const u32 id = sim::unit_id_of(m, f.slot);
    seen.insert(id);
    t.aloft_ticks[cls] += 1;
    const f64 fx = static_cast<f64>(w.home % width) + 0.5, fy = static_cast<f64>(w.home / width) + 0.5;
    const f64 field_distance = dist(w.x, w.y, fx, fy);
    auto [it, fresh] = t.flights.try_emplace(id);
    FlightIdle& rec = it->second;
    if (fresh) {
      t.flights_seen[cls] += 1;
      rec.anchor_x = w.x;
      rec.anchor_y = w.y;
      rec.anchor_tick = tick;
      rec.first_seen = tick;
    }
    const u16 job = job_number(w.job);
    if (job == 2 || job == 3) {
      rec.last_task = job;
      rec.last_task_detail = 0;
      rec.last_target = 0;
      rec.last_opponent = 0;
    } else if (job == 1) {
      const sim::AttackState* a = attack_with_id(m, std::get<sim::FighterJob::Support>(w.job.value).attack);
      rec.last_task = 1;
      rec.last_opponent = a == nullptr ? 0 : a->attacker == f.unit->owner ? a->target : a->attacker;
    }
    if (dist(w.x, w.y, rec.anchor_x, rec.anchor_y) > 3.0) {
      rec.anchor_x = w.x;
      rec.anchor_y = w.y;
      rec.anchor_tick = tick;
      rec.open_spell[0].reset();
    }
    if (field_distance > 12.0) {
      rec.over_field = false;
      rec.open_spell[1].reset();
    } else if (!rec.over_field) {
      rec.over_field = true;
      rec.over_field_since = tick;
    }
    if (at_work(m, flights, f)) {
      t.at_work_ticks[cls] += 1;
      rec.anchor_x = w.x;
      rec.anchor_y = w.y;
      rec.anchor_tick = tick;
      rec.over_field = field_distance <= 12.0;
      rec.over_field_since = tick;
      rec.open_spell[0].reset();
      rec.open_spell[1].reset();
      continue;
    }
    const std::array<bool, 2> active{tick - rec.anchor_tick >= SPELL_TICKS,
                                     rec.over_field && tick - rec.over_field_since >= SPELL_TICKS};
    for (u8 kind = 0; kind < 2; ++kind) {
      if (!active[kind]) continue;
      if (!rec.open_spell[kind]) {
        rec.open_spell[kind] = spell_key(m, flights, f, rec, kind, cls, field_distance, fx, fy, tick);
        t.spells[*rec.open_spell[kind]].opened += 1;
        if (!t.log_state) t.log_state = air_idle_log_wanted(std::getenv("AIR_IDLE_LOG"));
        if (*t.log_state) {
          const SpellKey& key = *rec.open_spell[kind];
          fmt::format_to(std::back_inserter(t.spell_lines),
                         "  AIR IDLE {:>5.0f}s {} {} ({}): {} / {} / {} at ({:.0f},{:.0f}), {:.0f} from its field ({}, {}), "
                         "bound for ({:.0f},{:.0f}), fuel {}\n",
                         static_cast<f64>(tick) / 10.0, SPELL_KIND_NAMES[kind], m.players.at(f.unit->owner).name,
                         REALM_CLASS_NAMES[cls], key.task, key.reason, key.after, w.x, w.y, field_distance, w.home % width,
                         w.home / width, w.tx, w.ty, w.fuel);
        }
      }
      t.spells[*rec.open_spell[kind]].ticks += 1;
    }
  }
  prune_missing_ids(t.flights, seen);  // the flights gone since the last tick are forgotten
}

void idle_air_lines(const IdleAirTallies& tallies, u64 group, u64 from, u64 to, std::vector<std::string>& out) {
  for (u64 k = from; k < to && k < REALM_CLASS_NAMES.size(); ++k) {
    u32 spells = 0, ticks = 0;
    for (const auto& [key, value] : tallies)
      if (key.first == group && key.second == k) {
        spells += value.first;
        ticks += value.second;
      }
    out.push_back(fmt::format("{} {} spells {:.0f} s", REALM_CLASS_NAMES[k], spells, ticks / 10.0));
  }
}

void air_idle_report(std::string& out, const AirIdleTally& t) {
  auto secs = [](u64 ticks) { return fmt_fixed(static_cast<f64>(ticks) / 10.0, 0); };
  out += fmt::format(
      "air idle: flights human {} / nation {} / bot {} ({} / {} / {} flight-seconds aloft, {} / {} / {} of them at "
      "work over a front); human airports at most {}\n",
      t.flights_seen[0], t.flights_seen[1], t.flights_seen[2], secs(t.aloft_ticks[0]), secs(t.aloft_ticks[1]),
      secs(t.aloft_ticks[2]), secs(t.at_work_ticks[0]), secs(t.at_work_ticks[1]), secs(t.at_work_ticks[2]),
      t.most_human_airports);
  constexpr std::array<std::string_view, 2> WHERE{"within 3 tiles of one spot", "within 12 tiles of its field"};
  IdleAirTallies tallies;
  for (const auto& [key, count] : t.spells) {
    auto& [opened, ticks] = tallies[{key.spell_kind, key.realm_class}];
    opened += count.opened;
    ticks += count.ticks;
  }
  for (u8 kind = 0; kind < 2; ++kind) {
    std::vector<std::string> items;
    idle_air_lines(tallies, kind, 0, REALM_CLASS_NAMES.size(), items);
    out += fmt::format("air idle {} 5 s+ outside a front ({}): {}\n", SPELL_KIND_NAMES[kind], WHERE[kind],
                       fmt::join(items, ", "));
  }
  for (const auto& [key, count] : t.spells) {
    out += fmt::format("  air idle {} {}: {} / {} / {}{}: {} spells, {} s past 5 s\n", SPELL_KIND_NAMES[key.spell_kind],
                       REALM_CLASS_NAMES[key.realm_class], key.task, key.reason, key.after,
                       key.room_full ? " / room full" : "", count.opened, secs(count.ticks));
  }
}

}  // namespace wq::report
