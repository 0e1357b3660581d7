#include "wq_sim/game/scenario_step.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// The realm when it also lies within the realm list.
std::optional<u16> listed_realm(const Match& m, const SeatRef& seat) {
  const std::optional<u16> r = seat_realm(m, seat);
  if (!r || *r >= m.players.size()) return std::nullopt;
  return r;
}

// The seat index of a `Seat` reference below the number of seats; none for the player.
std::optional<usize> seat_index(const Match& m, const SeatRef& seat) {
  const auto* s = std::get_if<SeatRef::Seat>(&seat.value);
  if (s == nullptr || !m.scenario_state || s->index >= m.scenario_state->seat_flags.size()) return std::nullopt;
  return s->index;
}

// A region question: the realm, the scaled centre tile and the scaled radius.
struct RegionQuestion {
  u16 realm = 0;
  u32 tile = 0;
  u32 radius = 0;
};

std::optional<RegionQuestion> region_question(const Match& m, const Cond::RegionPermille& c) {
  const std::optional<u16> realm = seat_realm(m, c.seat);
  const std::optional<u32> tile = scenario_tile(m, c.at);
  if (!realm || !tile) return std::nullopt;
  return RegionQuestion{*realm, *tile, scenario_radius(c.radius, m.scenario_state->scale)};
}

u32 region_share(const Match& m, const RegionQuestion& q) {
  for (const ScenarioMark& mk : m.scenario_state->marks) {
    if (mk.d == q.realm && mk.a == q.tile && mk.b == q.radius) return mk.c;
  }
  return realm_permille_in_disc(m, q.realm, q.tile, q.radius);
}

u32 scenario_step_structure_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

bool scenario_step_allied(const Match& m, u16 a, u16 b) {
  return std::any_of(m.diplomacy->alliances.begin(), m.diplomacy->alliances.end(),
                     [a, b](const Alliance& al) { return (al.a == a && al.b == b) || (al.a == b && al.b == a); });
}

bool fired(const Match& m, const std::string& id) {
  const auto& beats = m.settings.scenario->beats;
  for (usize i = 0; i < beats.size(); ++i) {
    if (beats[i].id == id) return i < m.scenario_state->beat_counts_a.size() && m.scenario_state->beat_counts_a[i] > 0;
  }
  return false;
}

// Every region question of a condition tree, in walk order.
template <class Visit>
void walk_regions(const Cond& c, Visit&& visit) {
  if (const auto* r = std::get_if<Cond::RegionPermille>(&c.value)) visit(*r);
  if (const auto* all = std::get_if<Cond::All>(&c.value)) {
    for (const Cond& inner : all->conds) walk_regions(inner, visit);
  }
  if (const auto* any = std::get_if<Cond::Any>(&c.value)) {
    for (const Cond& inner : any->conds) walk_regions(inner, visit);
  }
  if (const auto* no = std::get_if<Cond::Not>(&c.value)) walk_regions(*no->cond, visit);
}

void change_gold(Match& m, const Effect::Gold& e) {
  const std::optional<u16> r = listed_realm(m, e.seat);
  if (!r) return;
  const f64 sum = m.players[*r].gold + static_cast<f64>(e.amount);
  m.players[*r].gold = sum < 0.0 ? 0.0 : sum;
}

void change_troops(Match& m, const Effect::Troops& e) {
  const std::optional<u16> r = listed_realm(m, e.seat);
  if (!r) return;
  Realm& realm = m.players[*r];
  const f64 cap = realm_troop_cap(m, *r);
  const f64 hi = std::max(cap - realm.workers, realm.troops);
  realm.troops = std::min(std::max(realm.troops + static_cast<f64>(e.amount), 0.0), hi);
}

void act(Match& m, const Effect::Act& e) {
  const std::optional<u16> r = listed_realm(m, e.seat);
  if (!r) return;
  Action action = e.action;
  if (e.at) {
    std::optional<u32> tile;
    if (const auto* home = std::get_if<Spot::Home>(&e.at->value)) {
      const std::optional<u16> owner = listed_realm(m, home->seat);
      if (!owner) return;
      tile = m.players[*owner].start;
    } else {
      tile = seat_start_tile(m, std::get<Spot::Tile>(e.at->value).at);
    }
    if (!tile) return;
    action = with_tile(std::move(action), *tile);
  }
  apply_intent(m, Intent{*r, std::move(action)});
}

void place_granted(Match& m, const Effect::Grant& e) {
  const std::optional<u16> r = listed_realm(m, e.seat);
  const std::optional<u32> tile = scenario_tile(m, e.at);
  if (!r || !tile) return;
  scenario_place_structure(m, *r, e.kind, *tile, e.level);
}

// Asleep, peaceful and waiting seats whose conditions hold wake, calm down and enter.
void seat_conditions(Match& m) {
  const Scenario& sc = *m.settings.scenario;
  const usize count = std::min(sc.seats.size(), m.scenario_state->seat_flags.size());
  for (usize k = 0; k < count; ++k) {
    const SeatSpec& spec = sc.seats[k];
    const SeatFlags f = m.scenario_state->seat_flags[k];
    const bool wake = f.asleep && f.asleep_pending && spec.ai.asleep_until && cond_holds(*spec.ai.asleep_until, m);
    const bool calm_ends =
        f.peaceful && f.peaceful_pending && spec.ai.peaceful_until && cond_holds(*spec.ai.peaceful_until, m);
    const bool enter = f.waiting && spec.enter_when && cond_holds(*spec.enter_when, m);
    SeatFlags& flags = m.scenario_state->seat_flags[k];
    if (wake) flags.asleep = flags.asleep_pending = false;
    if (calm_ends) flags.peaceful = flags.peaceful_pending = false;
    if (enter) enter_seat(m, k);
  }
}

// The beats in list order: each that may fire and whose condition holds fires
// and runs its effects before the next is tested.
void fire_beats(Match& m) {
  const std::vector<Beat>& beats = m.settings.scenario->beats;
  const usize count = std::min({beats.size(), m.scenario_state->beat_counts_a.size(),
                                m.scenario_state->beat_counts_b.size()});
  for (usize i = 0; i < count; ++i) {
    const Beat& beat = beats[i];
    const u32 fires = m.scenario_state->beat_counts_a[i];
    const u32 last = m.scenario_state->beat_counts_b[i];
    const u32 limit = beat.max_fires ? *beat.max_fires : beat.repeat_every ? 0xFFFF'FFFFu : 1u;
    if (fires >= limit) continue;
    if (fires > 0) {
      if (!beat.repeat_every) continue;
      // A next fire past the tick counter's range never comes.
      const u64 due = u64{std::max<u32>(*beat.repeat_every, 1)} + last;
      if (due > 0xFFFF'FFFFu || u64{m.tick} < due) continue;
    }
    if (!cond_holds(beat.when, m)) continue;
    const std::vector<Effect> effects = beat.then;
    m.scenario_state->beat_counts_a[i] = fires + 1;
    m.scenario_state->beat_counts_b[i] = m.tick;
    m.events.push_back(events::ScenarioBeat{.beat = static_cast<u16>(i)});
    for (const Effect& e : effects) apply_effect(m, e);
  }
}

}  // namespace

std::optional<u16> seat_realm(const Match& match, const SeatRef& seat) {
  if (!match.scenario_state) return std::nullopt;
  if (const auto* s = std::get_if<SeatRef::Seat>(&seat.value)) {
    const auto& table = match.scenario_state->seat_realms;
    if (s->index >= table.size()) return std::nullopt;
    return table[s->index];
  }
  return u16{1};
}

bool cond_holds(const Cond& cond, const Match& m) {
  const bool table = m.scenario_state.has_value() && m.settings.scenario.has_value();
  return std::visit(
      Overloaded{
          [&](const Cond::Tick& c) { return m.tick >= c.tick; },
          [&](const Cond::All& c) {
            return std::all_of(c.conds.begin(), c.conds.end(), [&m](const Cond& x) { return cond_holds(x, m); });
          },
          [&](const Cond::Any& c) {
            return std::any_of(c.conds.begin(), c.conds.end(), [&m](const Cond& x) { return cond_holds(x, m); });
          },
          [&](const Cond::Not& c) { return !cond_holds(*c.cond, m); },
          [&](const Cond::Never&) { return false; },
          [&](const Cond::LandPermille& c) {
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            if (!r) return false;
            const bool at_least = u64{m.players[*r].tiles} * 1000 >= u64{c.pm} * m.map->land_tiles;
            return at_least != c.below;
          },
          [&](const Cond::Owns& c) {
            const std::optional<u16> r = table ? seat_realm(m, c.seat) : std::nullopt;
            const std::optional<u32> tile = table ? scenario_tile(m, c.at) : std::nullopt;
            return r && tile && m.tile_owner[*tile] == *r;
          },
          [&](const Cond::RegionPermille& c) {
            const std::optional<RegionQuestion> q = table ? region_question(m, c) : std::nullopt;
            return q && q->realm < m.players.size() && region_share(m, *q) >= c.pm;
          },
          [&](const Cond::Built& c) {
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            if (!r) return false;
            u64 n = 0;
            for (const Unit& u : m.units) {
              if (u.alive && u.owner == *r && u.kind == c.kind && scenario_step_structure_level(u) >= c.min_level) ++n;
            }
            return n >= c.count;
          },
          [&](const Cond::Gold& c) {
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            if (!r) return false;
            const f64 gold = m.players[*r].gold;
            return !std::isnan(gold) && gold >= static_cast<f64>(c.at_least);
          },
          [&](const Cond::Researched& c) {
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            if (!r || *r >= m.realm_rules.size()) return false;
            const u32 done = m.realm_rules[*r].research;
            return c.tech ? ((done >> static_cast<u32>(*c.tech)) & 1) != 0 : done != 0;
          },
          [&](const Cond::Alive& c) {
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            return r && m.players[*r].seated && m.players[*r].alive;
          },
          [&](const Cond::Dead& c) {
            // Dead: it had its place on the map and is out of the match now (a
            // fall clears its seat). A realm that never got its place, or still
            // waits for the spawn, is neither alive nor dead.
            const std::optional<u16> r = table ? listed_realm(m, c.seat) : std::nullopt;
            if (!r) return false;
            const Realm& realm = m.players[*r];
            return realm.start.has_value() && !m.spawn_phase && !(realm.seated && realm.alive);
          },
          [&](const Cond::AtWar& c) {
            const std::optional<u16> a = table ? seat_realm(m, c.a) : std::nullopt;
            const std::optional<u16> b = table ? seat_realm(m, c.b) : std::nullopt;
            return a && b && attack_between(m, *a, *b);
          },
          [&](const Cond::Allied& c) {
            const std::optional<u16> a = table ? seat_realm(m, c.a) : std::nullopt;
            const std::optional<u16> b = table ? seat_realm(m, c.b) : std::nullopt;
            return a && b && scenario_step_allied(m, *a, *b);
          },
          [&](const Cond::Fired& c) { return table && fired(m, c.id); },
      },
      cond.value);
}

Action with_tile(Action action, u32 tile) {
  std::visit(
      [tile](auto& a) {
        using A = std::remove_cvref_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Action::Spawn> || std::is_same_v<A, Action::Attack> ||
                      std::is_same_v<A, Action::Boat> || std::is_same_v<A, Action::Build> ||
                      std::is_same_v<A, Action::BuyWarship> || std::is_same_v<A, Action::Nuke>) {
          a.tile = tile;
        }
      },
      action.value);
  return action;
}

void apply_effect(Match& m, const Effect& effect) {
  if (!m.scenario_state) return;
  std::visit(Overloaded{
                 [&](const Effect::Gold& e) { change_gold(m, e); },
                 [&](const Effect::Troops& e) { change_troops(m, e); },
                 [&](const Effect::Act& e) { act(m, e); },
                 [&](const Effect::AllyPair& e) {
                   const std::optional<u16> a = listed_realm(m, e.a), b = listed_realm(m, e.b);
                   if (!a || !b) return;
                   apply_intent(m, Intent{*a, Action::RequestAlliance{*b}});
                   apply_intent(m, Intent{*b, Action::AcceptAlliance{*a}});
                 },
                 [&](const Effect::Break& e) {
                   const std::optional<u16> a = listed_realm(m, e.a), b = listed_realm(m, e.b);
                   if (a && b) apply_intent(m, Intent{*a, Action::BreakAlliance{*b}});
                 },
                 [&](const Effect::Wake& e) {
                   if (const std::optional<usize> k = seat_index(m, e.seat)) {
                     SeatFlags& f = m.scenario_state->seat_flags[*k];
                     f.asleep = f.peaceful = f.asleep_pending = f.peaceful_pending = false;
                   }
                 },
                 [&](const Effect::Calm& e) {
                   if (const std::optional<usize> k = seat_index(m, e.seat)) m.scenario_state->seat_flags[*k].peaceful = true;
                 },
                 [&](const Effect::Enter& e) {
                   if (const std::optional<usize> k = seat_index(m, e.seat)) enter_seat(m, *k);
                 },
                 [&](const Effect::Lock& e) {
                   auto& locked = m.scenario_state->locked;
                   const u8 kind = static_cast<u8>(e.kind);
                   if (std::find(locked.begin(), locked.end(), kind) == locked.end()) locked.push_back(kind);
                 },
                 [&](const Effect::Unlock& e) { std::erase(m.scenario_state->locked, static_cast<u8>(e.kind)); },
                 [&](const Effect::Grant& e) { place_granted(m, e); },
                 [&](const Effect::Tell&) {},
             },
             effect.value);
}

void refresh_region_marks(Match& m) {
  const Scenario& sc = *m.settings.scenario;
  std::vector<ScenarioMark> marks;
  const auto ask = [&m, &marks](const Cond::RegionPermille& c) {
    const std::optional<RegionQuestion> q = region_question(m, c);
    if (!q) return;
    for (const ScenarioMark& mk : marks) {
      if (mk.d == q->realm && mk.a == q->tile && mk.b == q->radius) return;
    }
    marks.push_back({q->tile, q->radius, realm_permille_in_disc(m, q->realm, q->tile, q->radius), q->realm});
  };
  for (const SeatSpec& seat : sc.seats) {
    if (seat.ai.asleep_until) walk_regions(*seat.ai.asleep_until, ask);
    if (seat.ai.peaceful_until) walk_regions(*seat.ai.peaceful_until, ask);
    if (seat.enter_when) walk_regions(*seat.enter_when, ask);
  }
  for (const Beat& beat : sc.beats) walk_regions(beat.when, ask);
  m.scenario_state->marks = std::move(marks);
}

void scenario_step(Match& m) {
  if (!m.scenario_state || !m.settings.scenario) return;
  if (m.tick % 10 == 0) refresh_region_marks(m);
  seat_conditions(m);
  fire_beats(m);
}

}  // namespace wq::sim
