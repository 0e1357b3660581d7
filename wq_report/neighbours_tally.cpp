// The neighbours tally: the pre-step note of the turns due, the step's checks,
// counts and narration, the set-up lines and the closing account.
#include "wq_report/neighbours_tally.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <variant>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_base/panic.h"
#include "wq_report/invader_flow.h"
#include "wq_report/report_lists.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_text.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_kit.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/space/space.h"

namespace wq::report {

using sim::Match;
namespace ev = sim::events;

namespace {

constexpr u8 TURN_RECEIPT = 5;
constexpr u8 WARHEAD_RECEIPT = 15;
constexpr u8 SEND_RECEIPT = 16;
constexpr u8 GROWTH_RECEIPT = 17;
constexpr u32 TURN_PERIOD = 50;
constexpr u32 FIRST_MINUTES = 1800;
constexpr std::string_view NEIGHBOURS_TALLY_SOURCE_EPOCH = "after_s18_rules_observer";

std::string minutes(u32 tick) { return fmt_fixed(static_cast<f64>(tick) / 600.0, 2); }

std::string neighbours_tally_underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

std::string neighbours_tally_name_of(const Match& m, u16 realm) {
  return realm < m.players.size() ? m.players[realm].name : fmt::format("realm {}", realm);
}
std::string name_or_nobody(const Match& m, u16 realm) { return realm == 0 ? std::string("nobody") : neighbours_tally_name_of(m, realm); }

// Troops as a whole count: fractions cut off, negatives 0, the largest count beyond range.
std::string grouped(f64 amount) {
  if (!(amount > 0.0)) return "0";
  if (amount >= 18446744073709551615.0) return group_thousands(std::numeric_limits<u64>::max());
  return group_thousands(static_cast<u64>(amount));
}

std::string xy(const Match& m, u32 tile) {
  const u32 w = m.map->width;
  return fmt::format("({}, {})", static_cast<i32>(tile % w), static_cast<i32>(tile / w));
}

const sim::Realm* realm_of(const Match& m, u16 realm) { return realm < m.players.size() ? &m.players[realm] : nullptr; }
bool is_outsider(const Match& m, u16 realm) { return realm < m.players.size() && m.players[realm].outsider; }
bool is_human(const Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].kind == sim::RealmKind::Player;
}

std::optional<usize> outsider_index(const Match& m, u16 realm) {
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    if (m.modes->outsider_state[k].realm == realm) return k;
  }
  return std::nullopt;
}

// The cast entry of outsider `k`, if the settings hold one.
const sim::Outsider* cast_entry(const Match& m, usize k) {
  if (!m.settings.outsiders || k >= m.settings.outsiders->cast.size()) return nullptr;
  return &m.settings.outsiders->cast[k];
}
const sim::Outsider* cast_of_realm(const Match& m, u16 realm) {
  const std::optional<usize> k = outsider_index(m, realm);
  return k ? cast_entry(m, *k) : nullptr;
}
template <class T>
const T* arrives_as(const sim::Outsider* entry) {
  return entry != nullptr ? std::get_if<T>(&entry->how.value) : nullptr;
}

// The newest of the realm's live Transports.
f64 newest_boat_troops(const Match& m, u16 realm) {
  for (usize i = m.units.size(); i-- > 0;) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Transport) continue;
    const auto* boat = u.data.get_if<sim::UnitData::Transport>();
    return boat != nullptr ? boat->troops : 0.0;
  }
  return 0.0;
}
u32 planes_of(const Match& m, u16 realm) {
  u32 planes = 0;
  for (const sim::Unit& u : m.units) {
    const auto* wing = u.data.get_if<sim::UnitData::Fighter>();
    if (u.alive && u.owner == realm && wing != nullptr) planes += wing->planes;
  }
  return planes;
}

bool is_closed(const Match& m, u32 tile) {
  return m.closed_on != 0 && tile < m.closed_mask.size() && m.closed_mask[tile] != 0;
}

// The sends of realm `who` in the step, by target in the order first seen,
// counted up to `stop` (exclusive) of the events.
using Sends = std::vector<std::pair<u16, f64>>;
void add_send(Sends& sends, u16 target, f64 troops) {
  for (auto& [t, amount] : sends) {
    if (t == target) {
      amount += troops;
      return;
    }
  }
  sends.emplace_back(target, troops);
}
// An attack sent, collided or reinforced by `attacker`: (target, troops).
std::optional<std::pair<u16, f64>> attack_of(const sim::Event& e, u16 attacker) {
  if (const auto* a = e.get_if<ev::AttackStarted>(); a != nullptr && a->attacker == attacker) return std::pair{a->target, a->troops};
  if (const auto* a = e.get_if<ev::AttackCollided>(); a != nullptr && a->attacker == attacker)
    return std::pair{a->target, a->cancelled};
  if (const auto* a = e.get_if<ev::AttackReinforced>(); a != nullptr && a->attacker == attacker)
    return std::pair{a->target, a->added};
  return std::nullopt;
}
bool attacked(std::span<const sim::Event> events, u16 realm) {
  return std::any_of(events.begin(), events.end(), [realm](const sim::Event& e) { return attack_of(e, realm).has_value(); });
}

void count_sent(const Match& m, Fight& f, u16 target, f64 troops) {
  const sim::Realm* r = realm_of(m, target);
  if (r != nullptr && r->kind == sim::RealmKind::Player) {
    f.sent_humans += troops;
  } else if (r != nullptr && r->kind == sim::RealmKind::Tribe) {
    f.sent_tribes += troops;
  } else {
    f.sent_nations += troops;
  }
}

std::string plural(u64 n, std::string_view noun) { return fmt::format("{} {}{}", n, noun, n == 1 ? "" : "s"); }

// ---------------------------------------------------------------- arrival strength

constexpr std::array<u32, 4> ROW_FLOORS{4'900'000, 10'500'000, 12'600'000, 14'700'000};
constexpr std::array<f64, 3> TILE_WORTH{30.0, 120.0, 480.0};
constexpr std::array<f64, 4> DIFFICULTY_FACTOR{0.75, 1.0, 1.25, 1.5};

std::string strength_phrase(const Match& m, u16 who, f64 troops) {
  if (!m.settings.outsiders || m.settings.outsiders->strength != sim::Strength::Brutal) return "Scaled";
  const std::optional<usize> k = outsider_index(m, who);
  const u32 arrival = k ? m.modes->outsider_state[*k].arrival_tick : m.tick;
  const u32 row = nearest_arrival_checkpoint(arrival);
  const std::string row_time = game_time((row + 1) * 3000);
  const f64 floor = ROW_FLOORS[row];
  if (!(troops > floor)) return fmt::format("Brutal, the {} row", row_time);
  const f64 multiple = m.settings.outsiders->arrival_ticks == 3000 ? 2.0 : 1.5;
  const f64 land_floor =
      k ? static_cast<f64>(sim::outsider_home_tiles(m.modes->outsider_state[*k]).size()) *
              TILE_WORTH[std::min<usize>(static_cast<usize>(m.map->resolution), 2)] *
              DIFFICULTY_FACTOR[std::min<usize>(static_cast<usize>(m.settings.difficulty), 3)] * multiple
        : 0.0;
  if (!(troops > land_floor) && floor < land_floor)
    return fmt::format("Brutal, its land floor over the {} row's {}", row_time, group_thousands(ROW_FLOORS[row]));
  return fmt::format("Brutal, over Scaled x{}, above the {} row's {}", fmt_display(multiple), row_time,
                     group_thousands(ROW_FLOORS[row]));
}

// ---------------------------------------------------------------- event lines

void warned_line(NeighboursTally& t, const Match& m, const ev::OutsidersWarned& w, std::string& out) {
  const std::string time = game_time(m.tick);
  const sim::Outsider* entry = cast_of_realm(m, w.who);
  const std::string who = neighbours_tally_name_of(m, w.who);
  if (const auto* landings = arrives_as<sim::Entry::Landings>(entry)) {
    std::vector<std::pair<u16, u32>> seats;
    for (usize i = 0; i < std::min(w.victims.size(), w.sites.size()); ++i) seats.emplace_back(w.victims[i], w.sites[i]);
    const std::vector<std::string> places = seat_place_items(m, seats);
    out += fmt::format("{}: {} warned: they land at {} on {}{}\n", time, who, game_time(w.at),
                       places.empty() ? std::string("nobody") : fmt::format("{}", fmt::join(places, ", ")),
                       w.victims.size() < landings->count ? fmt::format(" (only {} realms stand)", w.victims.size()) : "");
  } else if (const auto* drop = arrives_as<sim::Entry::Drop>(entry)) {
    if (w.victims.empty()) {
      out += fmt::format("{}: {} warned: it drops at {} on nobody\n", time, who, game_time(w.at));
    } else {
      const std::vector<std::string> ring = tile_coordinate_texts(w.sites, 1, m.map->width);
      const u64 lost = drop->pods > w.sites.size() ? drop->pods - w.sites.size() : 0;
      out += fmt::format("{}: {} warned: it drops at {} on {} (seat {}), {} pods: the middle {}, round it {}{}\n", time, who,
                         game_time(w.at), neighbours_tally_name_of(m, w.victims[0]), w.victims[0], w.sites.size(),
                         w.sites.empty() ? std::string("-") : xy(m, w.sites[0]),
                         ring.empty() ? std::string("none") : fmt::format("{}", fmt::join(ring, " ")),
                         lost > 0 ? fmt::format(" ({} over the sea, lost)", lost) : "");
    }
  } else {
    out += fmt::format("{}: {} warned: it comes at {} through {}\n", time, who, game_time(w.at),
                       w.sites.size() == 1 ? std::string("1 piece") : fmt::format("{} pieces", w.sites.size()));
  }
  if (entry == nullptr || !(arrives_as<sim::Entry::Landings>(entry) || arrives_as<sim::Entry::Drop>(entry))) return;
  const std::optional<usize> k = outsider_index(m, w.who);
  if (!k || *k >= t.humans_at_warning.size()) return;
  bool any = false, standing = false;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || r.kind != sim::RealmKind::Player) continue;
    any = true;
    standing |= r.seated && r.alive && r.tiles > 0;
  }
  t.humans_at_warning[*k] = standing ? "alive" : any ? "out" : "none";
}

std::string kit_text(const Match& m, const ev::OutsiderKit& kit) {
  const std::optional<usize> k = outsider_index(m, kit.who);
  const u32 arrival = k ? m.modes->outsider_state[*k].arrival_tick : m.tick;
  const u8 level = static_cast<u8>(std::min<u32>(sim::kit_city_level(arrival), 255));
  const std::vector<std::string> given = kit_item_texts(level, kit.kit, true);
  sim::Kit missing = kit.wanted;
  const auto short_of = [](u32 wanted, u32 got) { return got < wanted ? wanted - got : 0u; };
  missing.cities = short_of(kit.wanted.cities, kit.kit.cities);
  missing.posts = short_of(kit.wanted.posts, kit.kit.posts);
  missing.sams = short_of(kit.wanted.sams, kit.kit.sams);
  missing.airports = short_of(kit.wanted.airports, kit.kit.airports);
  missing.silos = short_of(kit.wanted.silos, kit.kit.silos);
  missing.ports = short_of(kit.wanted.ports, kit.kit.ports);
  missing.warships = short_of(kit.wanted.warships, kit.kit.warships);
  missing.warheads = short_of(kit.wanted.warheads, kit.kit.warheads);
  missing.fighters = short_of(kit.wanted.fighters, kit.kit.fighters);
  const std::vector<std::string> left = kit_item_texts(level, missing, false);
  return fmt::format("{}{}; {}", given.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(given, ", ")),
                     kit.gold > 0.0 ? fmt::format(", {} gold for its bombs", grouped(kit.gold)) : "",
                     left.empty() ? std::string("nothing left out") : fmt::format("left out: {}", fmt::join(left, ", ")));
}

void landed_line(NeighboursTally& t, const Match& m, const ev::OutsidersLanded& l, std::span<const sim::Event> events,
                 std::string& out) {
  t.landings += 1;
  t.landed_tiles += static_cast<u32>(l.tiles.size());
  u32 water = 0, closed = 0, pass = 0, not_its = 0;
  for (u32 tile : l.tiles) {
    water += m.map->is_land(tile) ? 0 : 1;
    closed += is_closed(m, tile) ? 1 : 0;
    pass += m.flag && m.flag->tile == tile ? 1 : 0;
    not_its += tile < m.tile_owner.size() && m.tile_owner[tile] == l.who ? 0 : 1;
  }
  t.water += water;
  t.closed += closed;
  t.pass += pass;
  t.not_theirs += not_its;
  const sim::Outsider* entry = cast_of_realm(m, l.who);
  i64 radius = 0;
  if (const auto* a = arrives_as<sim::Entry::Landings>(entry)) radius = a->r;
  if (const auto* a = arrives_as<sim::Entry::Drop>(entry)) radius = a->r;
  const i64 w = m.map->width;
  const i64 sx = l.site % w, sy = l.site / w;
  std::vector<std::pair<std::string_view, u32>> lost;
  for (const sim::Event& e : events) {
    const auto* d = e.get_if<ev::UnitDestroyed>();
    if (d == nullptr || d->by != l.who) continue;
    const i64 dx = static_cast<i64>(d->tile % w) - sx, dy = static_cast<i64>(d->tile / w) - sy;
    if (dx * dx + dy * dy > radius * radius) continue;
    const std::string_view kind = json::EnumNames<sim::UnitKind>::names[static_cast<usize>(d->kind)];
    auto at = std::find_if(lost.begin(), lost.end(), [kind](const auto& p) { return p.first == kind; });
    if (at == lost.end()) {
      lost.emplace_back(kind, 1);
    } else {
      at->second += 1;
    }
  }
  std::vector<std::string> from, kinds;
  u64 taken = 0;
  for (const auto& [victim, tiles] : l.from) {
    from.push_back(fmt::format("{} {}", neighbours_tally_name_of(m, victim), tiles));
    taken += tiles;
  }
  for (const auto& [kind, n] : lost) kinds.push_back(n == 1 ? std::string(kind) : fmt::format("{} x{}", kind, n));
  const i64 free = static_cast<i64>(l.tiles.size()) - static_cast<i64>(taken);
  out += fmt::format(
      "{}: {} lands at {}: {} tiles ({}{}); lost on them {}{}, {} troops aboard, {} troops with the land; water {}, "
      "closed {}, the Pass {}, not its {}\n",
      game_time(m.tick), neighbours_tally_name_of(m, l.who), xy(m, l.site), group_thousands(l.tiles.size()),
      from.empty() ? std::string("nobody's") : fmt::format("{}", fmt::join(from, ", ")),
      !from.empty() && free != 0 ? fmt::format(", free {}", free) : "", l.units,
      kinds.empty() ? std::string() : fmt::format(" ({})", fmt::join(kinds, ", ")), grouped(l.killed), grouped(l.troops),
      water, closed, pass, not_its);
}

void peace_lines(const Match& m, const sim::Event& e, std::string& out) {
  if (const auto* p = e.get_if<ev::PeaceBegan>()) {
    std::vector<u16> inside;
    for (const sim::Realm& r : m.players) {
      if (r.id != 0 && r.seated && r.alive && r.kind != sim::RealmKind::Tribe && !r.outsider) inside.push_back(r.id);
    }
    u64 apart = 0;
    for (usize i = 0; i < inside.size(); ++i) {
      for (usize j = i + 1; j < inside.size(); ++j) apart += sim::realms_are_friends(m, inside[i], inside[j]) ? 0 : 1;
    }
    out += fmt::format("{}: peace on arrival: {} pairs allied to {}; {} humans and nations inside, {} pairs of them not allied\n",
                       game_time(m.tick), p->pairs, game_time(p->until), inside.size(), apart);
  } else if (e.is<ev::PeaceEnded>()) {
    const usize pairs = m.diplomacy->peace ? m.diplomacy->peace->pairs.size() : 0;
    usize still = 0;
    if (m.diplomacy->peace) {
      for (const auto& [a, b] : m.diplomacy->peace->pairs) still += sim::realms_allied(m, a, b) ? 1 : 0;
    }
    out += fmt::format("{}: the peace has ended: {} pairs it made, {} of them still allied\n", game_time(m.tick), pairs, still);
  }
}

void died_line(NeighboursTally& t, const Match& m, u16 realm, std::string& out) {
  const u32 tick = m.tick;
  const std::string time = game_time(tick);
  const u16 by = realm < m.players.size() ? m.players[realm].conquered_by.value_or(0) : 0;
  if (const std::optional<usize> k = outsider_index(m, realm); k && is_outsider(m, realm)) {
    out += fmt::format("{}: {} is out\n", time, neighbours_tally_name_of(m, realm));
    if (!t.ends[*k]) t.ends[*k] = tick;
    std::optional<std::string> killer;
    if (by != 0) killer = neighbours_tally_underscored(neighbours_tally_name_of(m, by));
    // An outsider whose force had melted away for 300 ticks was spent, not beaten.
    const std::optional<u32> since = m.modes->outsider_state[*k].beaten_since;
    const bool spent = since && u64{*since} + 300 <= tick;
    invader_census_line(out, t.records, m, *k, spent ? "spent" : "conquered", tick, killer);
    return;
  }
  std::string cause;
  if (by != 0 && is_outsider(m, by)) {
    t.put_out_by_them += 1;
    if (const std::optional<usize> k = outsider_index(m, by)) {
      t.records.put_out[*k] += 1;
      if (t.records.fights[*k].targets.contains(realm)) t.records.fights[*k].crushed += 1;
    }
    cause = fmt::format("by {} (an outsider)", neighbours_tally_name_of(m, by));
  } else {
    t.put_out_by_others += 1;
    cause = by != 0 ? fmt::format("by {}", neighbours_tally_name_of(m, by)) : std::string("with nobody to take it");
  }
  if (is_human(m, realm) && !t.first_human_out) {
    t.first_human_out = tick;
    t.first_human_out_by = by;
  }
  out += fmt::format("{}: {} is out, {}\n", time, neighbours_tally_name_of(m, realm), cause);
}

void event_lines(NeighboursTally& t, const Match& m, std::span<const sim::Event> events, std::string& out) {
  const std::string time = game_time(m.tick);
  for (const sim::Event& e : events) {
    if (const auto* died = e.get_if<ev::PlayerDied>()) {
      died_line(t, m, died->player, out);
    } else if (const auto* d = e.get_if<ev::UnitDestroyed>()) {
      if (d->kind != sim::UnitKind::Transport || !is_outsider(m, d->owner)) continue;
      t.boats_sunk += 1;
      out += fmt::format("{}: {}'s landing boat sunk at {} by {} with {} troops\n", time, neighbours_tally_name_of(m, d->owner),
                         xy(m, d->tile), name_or_nobody(m, d->by), grouped(d->troops));
    } else if (const auto* b = e.get_if<ev::BoatLaunched>()) {
      if (!is_outsider(m, b->owner)) continue;
      const u16 target = b->target_owner;
      t.boats_sent += 1;
      if (!t.first_boat_sent) t.first_boat_sent = m.tick;
      t.boats_at_sea.emplace_back(b->tile, target);
      const f64 aboard = newest_boat_troops(m, b->owner);
      if (const std::optional<usize> k = outsider_index(m, b->owner)) {
        Fight& f = t.records.fights[*k];
        count_sent(m, f, target, aboard);
        if (!f.first) f.first = FirstTurn{m.tick, target, 'b'};
      }
      if (is_human(m, target)) t.boats_at_humans += 1;
      out += fmt::format("{}: {} sends a landing boat at {}{} {}: {} troops, {} s at sea, {} at sea now\n", time,
                         neighbours_tally_name_of(m, b->owner), neighbours_tally_name_of(m, target), is_human(m, target) ? " (a human)" : "", xy(m, b->tile),
                         grouped(aboard), b->eta_ticks / 10, sim::count_realm_transports(m, b->owner));
    } else if (const auto* landed = e.get_if<ev::BoatLanded>()) {
      if (!is_outsider(m, landed->owner)) continue;
      t.boats_landed += 1;
      u16 coast = 0;
      const u32 tile = landed->tile;
      const auto at = std::find_if(t.boats_at_sea.begin(), t.boats_at_sea.end(), [tile](const auto& s) { return s.first == tile; });
      if (at != t.boats_at_sea.end()) {
        coast = at->second;
        t.boats_at_sea.erase(at);
      }
      if (!t.first_landing) t.first_landing = FirstLanding{m.tick, tile, coast};
      out += fmt::format("{}: {} lands at {} on {}'s coast with {} troops\n", time, neighbours_tally_name_of(m, landed->owner), xy(m, tile),
                         name_or_nobody(m, coast), grouped(landed->troops));
    } else if (const auto* n = e.get_if<ev::NukeLaunched>()) {
      if (!is_outsider(m, n->owner)) continue;
      if (const std::optional<usize> k = outsider_index(m, n->owner)) t.records.fights[*k].bombs += 1;
      const std::string weapon = n->kind == sim::NukeKind::Atom
                                     ? std::string("an atom bomb")
                                     : fmt::format("a {}", json::EnumNames<sim::NukeKind>::names[static_cast<usize>(n->kind)]);
      const u32 link = n->target < m.tile_unit.size() ? m.tile_unit[n->target] : 0;
      const bool city = link != 0 && link - 1 < m.units.size() && m.units[link - 1].kind == sim::UnitKind::City;
      out += fmt::format("{}: {} launches {} at {}{} {}, {} warheads left\n", time, neighbours_tally_name_of(m, n->owner), weapon,
                         name_or_nobody(m, n->target_owner), city ? "'s city at" : "'s land at", xy(m, n->target),
                         sim::ready_rounds_total(m, n->owner));
    } else if (const auto* w = e.get_if<ev::OutsidersWarned>()) {
      warned_line(t, m, *w, out);
    } else if (const auto* a = e.get_if<ev::OutsidersArrived>()) {
      const u32 projects = a->who < m.realm_rules.size() ? static_cast<u32>(std::popcount(m.realm_rules[a->who].research)) : 0;
      u32 paths = 0;
      if (a->who < m.realm_rules.size()) {
        for (u8 p : m.realm_rules[a->who].picks) paths += p != sim::NO_BYTE ? 1 : 0;
      }
      out += fmt::format("{}: {} {}: {} tiles, {} troops ({}), {}, {}\n", time, neighbours_tally_name_of(m, a->who),
                         arrives_as<sim::Entry::Island>(cast_of_realm(m, a->who)) ? "rose from the sea" : "arrived",
                         group_thousands(a->tiles), grouped(a->troops), strength_phrase(m, a->who, a->troops),
                         plural(projects, "project"), plural(paths, "path"));
    } else if (const auto* l = e.get_if<ev::OutsidersLanded>()) {
      landed_line(t, m, *l, events, out);
    } else if (const auto* kit = e.get_if<ev::OutsiderKit>()) {
      out += fmt::format("{}: {}'s kit: {}\n", time, neighbours_tally_name_of(m, kit->who), kit_text(m, *kit));
    } else {
      peace_lines(m, e, out);
    }
  }
}

// ---------------------------------------------------------------- turn analysis

struct TurnCheck {
  const Match& m;
  const Receipts* receipts;
  std::span<const sim::Event> events;
};

void analyse_turn(NeighboursTally& t, const TurnCheck& c, const PendingTurn& turn) {
  const Match& m = c.m;
  const std::optional<usize> k = outsider_index(m, turn.realm);
  if (!k || *k >= t.records.fights.size()) return;
  Fight& f = t.records.fights[*k];
  const u16 me = turn.realm;
  // 1. What it sent, up to its own first boat landing.
  Sends sent;
  for (const sim::Event& e : c.events) {
    if (const auto* b = e.get_if<ev::BoatLanded>(); b != nullptr && b->owner == me) break;
    if (const auto a = attack_of(e, me)) add_send(sent, a->first, a->second);
  }
  if (sent.empty()) return;
  // 2. Less the sends of its clock.
  Sends clock;
  if (c.receipts != nullptr) {
    for (const OutsiderReceipt& r : *c.receipts) {
      if (r.kind == SEND_RECEIPT && r.ints.size() > 1 && r.ints[0] == me && !r.reals.empty())
        add_send(clock, static_cast<u16>(r.ints[1]), r.reals[0]);
    }
  }
  Sends unexplained;
  for (const auto& [target, troops] : sent) {
    f64 rest = troops;
    for (const auto& [ct, amount] : clock) rest -= ct == target ? amount : 0.0;
    if (rest >= 1.0) unexplained.emplace_back(target, rest);
  }
  if (unexplained.empty()) {
    for (const auto& [target, troops] : sent) count_sent(m, f, target, troops);
    return;
  }
  // 4. The weakest neighbour as it stood when the invader chose.
  std::vector<std::tuple<u32, u16, f64>> seen = turn.neighbours;
  for (const sim::Event& e : c.events) {
    if (attack_of(e, me)) break;
    for (auto& [border, realm, troops] : seen) {
      if (const auto a = attack_of(e, realm)) troops -= a->second;
      if (const auto* b = e.get_if<ev::BoatLaunched>(); b != nullptr && b->owner == realm) troops -= newest_boat_troops(m, realm);
    }
  }
  std::optional<u16> weakest;
  {
    const std::tuple<u32, u16, f64>* best = nullptr;
    for (const auto& n : seen) {
      if (best == nullptr) {
        best = &n;
        continue;
      }
      const auto& [bb, br, bt] = *best;
      const auto& [nb, nr, nt] = n;
      if (nt < bt || (nt == bt && (nb > bb || (nb == bb && nr < br)))) best = &n;
    }
    if (best != nullptr) weakest = std::get<1>(*best);
  }
  // 5. Its receipt.
  const Result<InvaderTurn> read = read_invader_turn(m, c.receipts, me);
  if (!read) panic(fmt::format("exact invader turn receipt required: {}", read.error().message()));
  const InvaderTurn& receipt = *read;
  const u8 mode = receipt.contacts.empty() ? 255 : receipt.rule;
  const u8 rule = receipt.humans_present ? 1 : 0;
  // 6. The targets the receipt expects.
  std::vector<u16> landed = f.landed_on;
  for (const sim::Event& e : c.events) {
    if (const auto* l = e.get_if<ev::OutsidersLanded>(); l != nullptr && l->who == me) {
      for (const auto& [victim, tiles] : l->from) landed.push_back(victim);
    }
  }
  std::optional<u16> expected, rule_expected;
  if (mode != 0) {
    const std::vector<u16> listed = invader_target_order_listed(receipt, landed);
    const std::vector<u16> recorded = invader_target_order_as_recorded(receipt);
    if (!listed.empty()) expected = listed.front();
    if (!recorded.empty()) rule_expected = recorded.front();
  }
  // 7. The receipt's nearest contact.
  std::optional<u16> pick;
  i64 pick_key = std::numeric_limits<i64>::max();
  for (const InvaderContact& contact : receipt.contacts) {
    if (contact.distance == std::numeric_limits<i64>::max()) continue;
    if (!pick || contact.distance < pick_key || (contact.distance == pick_key && contact.realm < *pick)) {
      pick = contact.realm;
      pick_key = contact.distance;
    }
  }
  // 8. to 11.
  for (const auto& [target, troops] : sent) count_sent(m, f, target, troops);
  const std::optional<u16> focus = sim::outsider_target_of(m, me);
  const u16 chosen = focus.value_or(unexplained.front().first);
  char letter = 'o';
  if (turn.plan) {
    if (turn.plan->rule == 0) {
      letter = 'h';
    } else if (turn.plan->rule == 2) {
      letter = weakest && *weakest == chosen ? 'f' : 'o';
    } else {
      letter = !turn.plan->targets.empty() && turn.plan->targets.front().first == chosen ? 'w' : 'o';
    }
  }
  if (!f.first) {
    f.first = FirstTurn{m.tick, chosen, letter};
    f.first_weakest = weakest.has_value() && *weakest == chosen;
    f.first_id = unexplained.front().first;
    f.first_focus = focus;
    f.first_expected = expected;
    f.first_rule_expected = rule_expected;
  }
  // 12. The first three minutes after its arrival.
  const u32 arrival = me < m.players.size() ? m.players[me].entered_at : 0;
  if ((m.tick > arrival ? m.tick - arrival : 0) > FIRST_MINUTES) return;
  f.turn_letters.push_back(letter);
  f64 all = 0.0;
  for (const auto& [target, troops] : unexplained) {
    all += troops;
    if ((letter == 'h' && is_human(m, target)) || (letter == 'w' && target == chosen)) f.first3_hunted += troops;
  }
  f.first3_sent += all;
  if (rule == 1) {
    f.first3_standing_sent += all;
    for (const auto& [sent_to, troops] : unexplained) {
      const u16 target = sent_to;
      if (mode == 1 && pick && target == *pick) f.first3_standing_hunted += troops;
      if (mode == 0) {
        const bool flagged = std::any_of(receipt.contacts.begin(), receipt.contacts.end(),
                                         [target](const InvaderContact& ct) { return ct.realm == target && ct.human; });
        if (flagged) f.first3_standing_hunted += troops;
      }
    }
  }
}

// ---------------------------------------------------------------- bookkeeping

void size_lists(NeighboursTally& t, usize n) {
  if (t.records.peaks.size() == n) return;
  t.records.peaks.assign(n, {});
  t.ends.assign(n, std::nullopt);
  t.records.put_out.assign(n, 0);
  t.records.fights.assign(n, {});
  t.coast_skips.assign(n, {});
  t.humans_at_warning.assign(n, std::nullopt);
}

// The time since the pre-step hook started the stopwatch, summed by game minute.
void time_step(NeighboursTally& t, u32 tick) {
  if (!t.step_started) return;
  const f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - *t.step_started).count();
  t.step_started.reset();
  const u32 m = tick == 0 ? 0 : (tick - 1) / 600;
  if (m == t.minute) {
    t.minute_ms += ms;
    t.minute_steps += 1;
    return;
  }
  if (t.minute_steps > 0 && t.minute_ms / t.minute_steps > t.busiest_ms) {
    t.busiest_ms = t.minute_ms / t.minute_steps;
    t.busiest_minute = t.minute;
  }
  t.minute = m;
  t.minute_ms = ms;
  t.minute_steps = 1;
}

std::string realm_list(const std::vector<u16>& realms) { return fmt::format("[{}]", fmt::join(realms, ", ")); }

// The landings of invader `k` in the step against what the match recorded; a
// disagreement is a broken invariant.
void check_landings(NeighboursTally& t, const Match& m, std::span<const sim::Event> events, usize k) {
  const u16 realm = m.modes->outsider_state[k].realm;
  Fight& f = t.records.fights[k];
  for (const sim::Event& e : events) {
    if (const auto* l = e.get_if<ev::OutsidersLanded>(); l != nullptr && l->who == realm) {
      for (const auto& [victim, tiles] : l->from) f.landed_on.push_back(victim);
    }
  }
  std::sort(f.landed_on.begin(), f.landed_on.end());
  f.landed_on.erase(std::unique(f.landed_on.begin(), f.landed_on.end()), f.landed_on.end());
  std::vector<u16> recorded = m.modes->outsider_state[k].struck;
  std::sort(recorded.begin(), recorded.end());
  recorded.erase(std::unique(recorded.begin(), recorded.end()), recorded.end());
  if (f.landed_on != recorded)
    panic(fmt::format("assertion `left == right` failed: tally must see every actual landing\n  left: {}\n right: {}",
                      realm_list(f.landed_on), realm_list(recorded)));
  for (const sim::Event& e : events) {
    const auto* l = e.get_if<ev::OutsidersLanded>();
    if (l == nullptr || l->who != realm) continue;
    for (usize i = 0; i < l->from.size(); ++i) {
      const auto [victim, tiles] = l->from[i];
      if (victim == 0 || tiles == 0)
        panic("assertion failed: from.iter().all(|&(victim, tiles)| victim != wq_sim::NOBODY && tiles > 0)");
      if (i > 0 && l->from[i - 1].first >= victim) panic("assertion failed: from.windows(2).all(|pair| pair[0].0 < pair[1].0)");
      if (!std::binary_search(f.landed_on.begin(), f.landed_on.end(), victim))
        panic("assertion failed: from.iter().all(|r| self.fights[k].landed_on.contains(&r.0))");
    }
  }
}

void follow_invader(NeighboursTally& t, const Match& m, const Receipts* receipts, std::span<const sim::Event> events,
                    usize k) {
  const u16 realm = m.modes->outsider_state[k].realm;
  Fight& f = t.records.fights[k];
  f.warned_on = m.modes->outsider_state[k].victims;
  tally_invader_flow(f.flow, m, receipts, events, realm);
  if (receipts != nullptr) {
    bool turned = false;
    f64 grown = 0.0;
    for (const OutsiderReceipt& e : *receipts) {
      if (e.ints.empty()) continue;
      if (e.kind == TURN_RECEIPT && e.ints.size() > 3 && e.ints[3] == realm) turned = true;
      if (e.kind == SEND_RECEIPT && e.ints[0] == realm && e.ints.size() > 1) f.targets.insert(static_cast<u16>(e.ints[1]));
      if (e.kind == GROWTH_RECEIPT && e.ints[0] == realm && !e.reals.empty()) grown += e.reals[0];
    }
    if (turned) f.army = 12.0 * grown;
  }
  for (const sim::Event& e : events) {
    if (const auto* gift = e.get_if<ev::Donation>(); gift != nullptr && gift->from == realm) f.donated += gift->troops;
  }
}

void peaks(NeighboursTally& t, const Match& m) {
  u64 together = 0;
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const sim::Realm* r = realm_of(m, m.modes->outsider_state[k].realm);
    const u32 tiles = r != nullptr ? r->tiles : 0;
    if (tiles > t.records.peaks[k].tiles) t.records.peaks[k] = {tiles, m.tick};
    together += tiles;
    if (r != nullptr && !r->seated && arrives_as<sim::Entry::Island>(cast_entry(m, k))) {
      u32 owned = 0;
      for (u32 tile : sim::outsider_home_tiles(m.modes->outsider_state[k])) owned += tile < m.tile_owner.size() && m.tile_owner[tile] != 0;
      t.island_early = std::max(t.island_early, owned);
    }
  }
  if (together > t.together_peak.tiles) t.together_peak = {static_cast<u32>(std::min<u64>(together, UINT32_MAX)), m.tick};
  u32 owned = 0;
  for (u32 tile : m.closed_mountains) owned += tile < m.tile_owner.size() && m.tile_owner[tile] != 0;
  t.mountains_owned = std::max(t.mountains_owned, owned);
}

// How many more tiles of the waiting land than fallout records make the
// records the cheaper way to count the land under fallout: a record is looked
// up in the list (a binary search), a tile of the list reads one mark.
constexpr usize RECORDS_BEFORE_LAND = 32;

// The tiles of `land` (ascending, each once) under fallout and scorched by a
// blast. No tile is under fallout while the match counts none. Every tile
// under fallout holds one record of its end in the fallout queue (records of
// ends passed since or put off are left behind): when the records are few
// beside the waiting land, the live ones are looked up in the list, otherwise
// the list's marks are read. The scorched tiles are few beside the waiting
// land too, so each is looked up in the list rather than every tile in the
// scorch marks.
std::pair<u32, u32> closed_marks(const Match& m, const std::vector<u32>& land) {
  u32 fallout = 0;
  if (m.fallout_tiles != 0) {
    const usize marked = m.fallout.size();
    const u8* const under = m.fallout.data();
    if (m.fallout_queue.size() * RECORDS_BEFORE_LAND < land.size() && m.fallout_ends.size() == marked) {
      for (const auto& [end, tile] : m.fallout_queue) {
        if (tile >= marked || under[tile] == 0 || m.fallout_ends[tile] != end) continue;
        fallout += std::binary_search(land.begin(), land.end(), tile) ? 1 : 0;
      }
    } else {
      for (u32 tile : land) fallout += tile < marked && under[tile] != 0 ? 1 : 0;
    }
  }
  u32 craters = 0;
  if (m.blast_scorch_ticks.size() < land.size()) {
    for (const auto& [tile, ticks] : m.blast_scorch_ticks) {
      craters += std::binary_search(land.begin(), land.end(), tile) ? 1 : 0;
    }
  } else {
    for (u32 tile : land) craters += m.blast_scorch_ticks.contains(tile) ? 1 : 0;
  }
  return {fallout, craters};
}

void closed_land(NeighboursTally& t, const Match& m, std::span<const sim::Event> events) {
  if (!t.waiting_land) {
    t.waiting_land.emplace();
    if (m.closed_on != 0) {
      for (u32 tile = 0; tile < m.closed_mask.size(); ++tile) {
        if (m.closed_mask[tile] != 0) t.waiting_land->push_back(tile);
      }
    }
  }
  std::vector<u32>& land = *t.waiting_land;
  // Closed land opens only where outsiders arrive, in the tick they do: the
  // waiting land is looked over again after an arrival, when the closed count
  // moved, and after a tick this tally did not see.
  const bool arrived = std::any_of(events.begin(), events.end(),
                                   [](const sim::Event& e) { return e.is<ev::OutsidersArrived>(); });
  const bool may_have_opened =
      arrived || !t.waiting_tick || *t.waiting_tick + 1 != m.tick || t.waiting_closed_on != m.closed_on;
  if (m.closed_on == 0) {
    land.clear();
  } else if (may_have_opened) {
    std::erase_if(land, [&m](u32 tile) { return !is_closed(m, tile); });
  }
  t.waiting_tick = m.tick;
  t.waiting_closed_on = m.closed_on;
  const auto [fallout, craters] = closed_marks(m, land);
  t.fallout_peak = std::max(t.fallout_peak, fallout);
  t.crater_peak = std::max(t.crater_peak, craters);
  for (u64 slot = t.units_seen; slot < m.units.size(); ++slot) {
    const auto* nuke = m.units[slot].data.get_if<sim::UnitData::Nuke>();
    if (nuke != nullptr && is_closed(m, nuke->target)) t.aimed_at_waiting_land += 1;
  }
  t.units_seen = m.units.size();
  t.exact_fallout_peak = std::max(t.exact_fallout_peak, fallout);
  t.exact_crater_peak = std::max(t.exact_crater_peak, craters);
}

void closed_hits(NeighboursTally& t, const Match& m, const Receipts* receipts) {
  if (receipts != nullptr) {
    for (const OutsiderReceipt& r : *receipts) {
      if (r.kind != WARHEAD_RECEIPT || r.ints.size() < 4) continue;
      if (t.serials_seen.insert(static_cast<u32>(r.ints[3])).second) {
        t.source_rows += 1;
        t.closed_hits += r.ints[0] != 0 ? 1 : 0;
      }
    }
  }
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const auto* nuke = m.units[slot].data.get_if<sim::UnitData::Nuke>();
    if (nuke == nullptr) continue;
    if (t.serials_seen.insert(sim::unit_id_of(m, static_cast<u32>(slot))).second) {
      t.receipt_missing += 1;
      t.closed_hits += is_closed(m, nuke->target) ? 1 : 0;
    }
  }
}

void due_turns(NeighboursTally& t, const Match& m, std::span<const sim::Event> events, std::string& out) {
  for (u16 realm : t.turns_due) {
    t.turns += 1;
    if (attacked(events, realm)) continue;
    if (sim::jammed_until(m, realm).first) {
      t.jammed += 1;
    } else {
      t.idle += 1;
      out += fmt::format("{}: {} idle on its turn (a border and troops, nothing sent)\n", game_time(m.tick), neighbours_tally_name_of(m, realm));
    }
  }
  t.turns_due.clear();
}

void coast_skips(NeighboursTally& t, const Match& m, std::string& out) {
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    if (!arrives_as<sim::Entry::Island>(cast_entry(m, k))) continue;
    const sim::LiveOutsider& o = m.modes->outsider_state[k];
    t.boats_most_at_sea = std::max<u64>(t.boats_most_at_sea, sim::count_realm_transports(m, o.realm));
    if (o.spared == t.coast_skips[k]) continue;
    for (const auto& [realm, until] : o.spared) {
      if (std::find(t.coast_skips[k].begin(), t.coast_skips[k].end(), std::pair{realm, until}) != t.coast_skips[k].end())
        continue;
      t.coasts_skipped += 1;
      out += fmt::format("{}: {} skips {}'s coast until {} (a boat sunk on the way there)\n", game_time(m.tick),
                         neighbours_tally_name_of(m, o.realm), neighbours_tally_name_of(m, realm), game_time(until));
    }
    t.coast_skips[k] = o.spared;
  }
}

void minute_lines(NeighboursTally& t, const Match& m, std::string& out) {
  const std::string time = game_time(m.tick);
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const u16 realm = m.modes->outsider_state[k].realm;
    const sim::Realm* r = realm_of(m, realm);
    if (r == nullptr || !r->seated || !r->alive) continue;
    std::vector<std::string> borders;
    for (const auto& [n, value] : sim::neighbours_list_for(m, realm)) borders.push_back(fmt::format("{} {}", neighbours_tally_name_of(m, n), value));
    out += fmt::format("{}: {} {} troops, {} tiles ({}%), {} planes in the air, {} bombs launched, borders {}\n", time,
                       r->name, grouped(r->troops), group_thousands(r->tiles), fmt_fixed(report_land_share(m, r->tiles), 1),
                       planes_of(m, realm), t.records.fights[k].bombs,
                       borders.empty() ? std::string("none") : fmt::format("{}", fmt::join(borders, ", ")));
  }
  const sim::Realm* strongest = nullptr;
  const sim::Realm* biggest = nullptr;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || !r.seated || !r.alive || r.surrendered_at || r.kind == sim::RealmKind::Tribe || r.outsider) continue;
    if (strongest == nullptr || r.troops > strongest->troops) strongest = &r;
    if (biggest == nullptr || r.tiles > biggest->tiles) biggest = &r;
  }
  if (strongest == nullptr) return;
  out += fmt::format("{}: the strongest realm, {}: {} troops; the biggest, {}: {} tiles ({}%)\n", time, strongest->name,
                     grouped(strongest->troops), biggest->name, group_thousands(biggest->tiles),
                     fmt_fixed(report_land_share(m, biggest->tiles), 1));
}

// The map's sea bytes under an island that has not risen yet.
u64 hidden_sea_bytes(const Match& m) {
  return static_cast<u64>(std::count_if(m.risen_tiles.begin(), m.risen_tiles.end(),
                                        [](const sim::TileChange& c) { return (c.former & sim::LAND_BIT) == 0; }));
}

}  // namespace

// ---------------------------------------------------------------- set-up

std::vector<std::string> outsider_arrival_lines(const Match& m, bool leave_times_out) {
  std::vector<std::string> lines;
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const sim::LiveOutsider& o = m.modes->outsider_state[k];
    const std::string name = neighbours_tally_name_of(m, o.realm);
    const std::string time = leave_times_out ? std::string() : fmt::format(" at {}", game_time(o.arrival_tick));
    const sim::Outsider* entry = cast_entry(m, k);
    const std::vector<u32>& home = sim::outsider_home_tiles(o);
    if (arrives_as<sim::Entry::Island>(entry)) {
      const u32 first = home.empty() ? 0 : home.front();
      const u32 w = m.map->width;
      lines.push_back(fmt::format("{}{}: an island of {} tiles round ({}, {})", name, time, group_thousands(home.size()),
                                  home.empty() ? 0 : first % w, home.empty() ? 0 : first / w));
    } else if (const auto* l = arrives_as<sim::Entry::Landings>(entry)) {
      lines.push_back(fmt::format("{}{}: {} landings of r {} on as many realms, drawn a minute ahead", name, time, l->count, l->r));
    } else if (const auto* d = arrives_as<sim::Entry::Drop>(entry)) {
      lines.push_back(fmt::format(
          "{}{}: {} pods of r {}, one on the biggest human's middle (the biggest realm's with none) and the rest on a ring "
          "of {}, drawn a minute ahead",
          name, time, d->pods, d->r, d->ring));
    } else {
      const usize pieces = sim::outsider_sites(o).size();
      lines.push_back(fmt::format("{}{} {}, {} tiles", name, time, pieces == 1 ? std::string("1 piece") : fmt::format("{} pieces", pieces),
                                  group_thousands(home.size())));
    }
  }
  return lines;
}

std::string neighbours_setup_text(const Match& m) {
  if (!m.settings.outsiders || m.modes->outsider_state.empty()) return {};
  const bool one_tick = std::all_of(m.modes->outsider_state.begin(), m.modes->outsider_state.end(), [&m](const sim::LiveOutsider& o) {
    return o.arrival_tick == m.modes->outsider_state.front().arrival_tick;
  });
  std::string out = fmt::format(
      "the neighbours come{} ({}){}; {}, the bell at {}\n",
      one_tick ? fmt::format(" at {}", game_time(m.modes->outsider_state.front().arrival_tick)) : std::string(),
      fmt::join(outsider_arrival_lines(m, one_tick), "; "),
      m.closed_mountains.empty() ? std::string()
                                 : fmt::format("; the mountains closed: {} tiles", group_thousands(m.closed_mountains.size())),
      m.settings.outsiders->strength == sim::Strength::Brutal ? "brutal" : "scaled", game_time(m.settings.match_ticks));
  if (m.settings.peace_on_arrival)
    out += "peace on arrival: at the first arrival every pair of humans and nations inside is allied for 5:00\n";
  std::set<u32> sit_out;
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    if (!arrives_as<sim::Entry::Door>(cast_entry(m, k))) continue;
    for (u32 tile : sim::outsider_home_tiles(m.modes->outsider_state[k])) sit_out.insert(tile);
  }
  sit_out.insert(m.closed_mountains.begin(), m.closed_mountains.end());
  if (!sit_out.empty()) {
    std::vector<std::string> names, seated;
    const i64 w = m.map->width, h = m.map->height;
    for (const sim::NationInfo& n : m.map->nations) {
      const i64 x = n.coordinates.x, y = n.coordinates.y;
      if (x < 0 || x >= w || y < 0 || y >= h) continue;
      if (!sit_out.contains(static_cast<u32>(x + y * w))) continue;
      names.push_back(n.name);
      const bool in = std::any_of(m.players.begin(), m.players.end(), [&n](const sim::Realm& r) { return r.name == n.name; });
      if (in) seated.push_back(n.name);
    }
    out += fmt::format("the nations on the neighbours' land and the mountains sit out: {} ({}); seated of them: {}\n",
                       names.size(), names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", ")),
                       seated.empty() ? std::string("none") : fmt::format("{}", fmt::join(seated, ", ")));
  }
  // The island: refused by the map, its realm comes with no ground; else the
  // sea it hides while it waits to rise.
  if (m.island_refusal) {
    out += fmt::format("the island: {}; its realm comes with no ground\n", *m.island_refusal);
  } else if (const u64 hidden = hidden_sea_bytes(m); hidden > 0) {
    out += fmt::format("the island stands closed from 0:00, {} bytes of the map's sea hidden under it until it rises\n",
                       group_thousands(hidden));
  }
  return out;
}

std::vector<std::string> outsider_target_fragments(const Match& m, std::span<const std::optional<std::string>> labels) {
  std::vector<std::string> out;
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const sim::Outsider* entry = cast_entry(m, k);
    if (!arrives_as<sim::Entry::Landings>(entry) && !arrives_as<sim::Entry::Drop>(entry)) continue;
    const std::string name = neighbours_tally_underscored(neighbours_tally_name_of(m, m.modes->outsider_state[k].realm));
    const std::vector<std::string> targets = realm_kind_items(m, m.modes->outsider_state[k].victims);
    out.push_back(fmt::format("{}_on={} {}_human={}", name,
                              targets.empty() ? std::string("-") : fmt::format("{}", fmt::join(targets, ",")), name,
                              k < labels.size() && labels[k] ? *labels[k] : std::string("-")));
  }
  return out;
}

std::vector<std::string> invader_census_items(const Match& m, std::span<const InvaderPeak> peaks,
                                              std::span<const std::optional<u32>> ends, std::span<const u32> put_out) {
  std::vector<std::string> out;
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const sim::LiveOutsider& o = m.modes->outsider_state[k];
    const sim::Realm* r = realm_of(m, o.realm);
    const InvaderPeak peak = k < peaks.size() ? peaks[k] : InvaderPeak{};
    const std::optional<u32> end = k < ends.size() ? ends[k] : std::nullopt;
    out.push_back(fmt::format("{}=came:{},peak:{}@{},out:{},put_out:{}", neighbours_tally_underscored(neighbours_tally_name_of(m, o.realm)),
                              r != nullptr && r->seated ? minutes(o.arrival_tick) : std::string("-"),
                              fmt_fixed(report_land_share(m, peak.tiles), 2), minutes(peak.tick),
                              end ? minutes(*end) : std::string("-"), k < put_out.size() ? put_out[k] : 0));
  }
  return out;
}

// ---------------------------------------------------------------- the run

void playtest_probe(NeighboursTally& t, Match& m) {
  t.turns_due.clear();
  t.pending_turns.clear();
  t.step_started.reset();
  if (m.modes->outsider_state.empty()) return;
  if (!t.receipts) {
    sim::set_outsider_log(m, true);
    t.receipts = true;
  }
  for (const sim::LiveOutsider& o : m.modes->outsider_state) {
    const sim::Realm* r = realm_of(m, o.realm);
    if (r == nullptr || !r->outsider || !r->alive || !r->seated) continue;
    const u64 next = u64{m.tick} + 1;
    if (next <= r->entered_at || (next - r->entered_at) % TURN_PERIOD != 0) continue;
    std::optional<TurnPlan> plan;
    if (auto choice = sim::outsider_targets(m, o.realm))
      plan = TurnPlan{static_cast<u8>(choice->order), std::move(choice->targets)};
    if (plan && sim::outsider_spare_troops(m, o.realm) >= 1.0) t.turns_due.push_back(o.realm);
    PendingTurn turn{.plan = std::move(plan), .realm = o.realm};
    turn.neighbours = attach_troops(m, sim::neighbours_list_for(m, o.realm));
    t.pending_turns.push_back(std::move(turn));
  }
  t.step_started = std::chrono::steady_clock::now();
}

void neighbours_headless_run(NeighboursTally& t, const Match& m, std::span<const sim::Event> events, std::string& out) {
  const usize n = m.modes->outsider_state.size();
  if (n == 0) return;
  const u32 tick = m.tick;
  // The receipts of the step: the tick empties the log before it runs, so
  // the log holds this step's receipts only.
  std::optional<Receipts> fresh;
  if (t.receipts) {
    fresh.emplace();
    for (const sim::OutsiderLogEntry& e : sim::outsider_log_entries(m)) fresh->push_back({e.kind, e.ints, e.reals});
  }
  const Receipts* receipts = fresh ? &*fresh : nullptr;

  time_step(t, tick);
  size_lists(t, n);
  const std::vector<PendingTurn> pending = std::move(t.pending_turns);
  t.pending_turns.clear();
  // A turn's receipt is read only when the turn sent troops its clock does not
  // explain; a receipt that cannot be read stops the program with its own sentence.
  for (const PendingTurn& turn : pending) analyse_turn(t, TurnCheck{m, receipts, events}, turn);
  if (const Result<void> seen = observe_drops(t.lunar_cohort, m, receipts, events); !seen)
    panic(fmt::format("complete exact Lunar drop cohort required: {}", seen.error().message()));
  for (usize k = 0; k < n; ++k) {
    check_landings(t, m, events, k);
    follow_invader(t, m, receipts, events, k);
  }
  peaks(t, m);
  closed_land(t, m, events);
  closed_hits(t, m, receipts);
  if (!t.first_game_over && std::any_of(events.begin(), events.end(), [](const sim::Event& e) { return e.is<ev::GameOver>(); }))
    t.first_game_over = tick;
  due_turns(t, m, events, out);
  event_lines(t, m, events, out);
  if (t.perf_arrivals && t.step_ms) {
    u32 arrivals = 0;
    u64 tiles = 0;
    for (const sim::Event& e : events) {
      if (const auto* a = e.get_if<ev::OutsidersArrived>()) {
        arrivals += 1;
        tiles += a->tiles;
      }
    }
    if (arrivals > 0)
      out += fmt::format("{}: the arrival's tick: {} ms, of it the nations' turns and the arrivals {} ms ({} realms, {} tiles handed over)\n",
                         game_time(tick), fmt_fixed(*t.step_ms, 1), fmt_fixed(m.section_ms[0], 1), arrivals, group_thousands(tiles));
  }
  t.step_ms.reset();
  coast_skips(t, m, out);
  for (usize k = 0; k < n; ++k) {
    const sim::Realm* r = realm_of(m, m.modes->outsider_state[k].realm);
    if (r == nullptr || !r->alive) continue;
    Fight& f = t.records.fights[k];
    f.tiles_now = r->tiles;
    f.planes = std::max(f.planes, planes_of(m, r->id));
  }
  if (tick % 600 == 0) minute_lines(t, m, out);
}

Result<std::string> neighbours_final_report(NeighboursTally& t, const Match& m) {
  const usize n = m.modes->outsider_state.size();
  if (n == 0) return std::string();
  size_lists(t, n);
  if (t.minute_steps != 0 && t.minute_ms / t.minute_steps > t.busiest_ms) {
    t.busiest_ms = t.minute_ms / t.minute_steps;
    t.busiest_minute = t.minute;
  }
  const u32 end_tick = t.first_game_over.value_or(m.tick);
  std::string out;
  bool island = false;
  for (usize k = 0; k < n; ++k) {
    const sim::LiveOutsider& o = m.modes->outsider_state[k];
    const sim::Realm* r = realm_of(m, o.realm);
    const sim::Outsider* entry = cast_entry(m, k);
    island |= arrives_as<sim::Entry::Island>(entry) != nullptr;
    const InvaderPeak peak = t.records.peaks[k];
    const std::vector<u32>& home = sim::outsider_home_tiles(o);
    u64 own = 0;
    for (u32 tile : home) own += tile < m.tile_owner.size() && m.tile_owner[tile] == o.realm ? 1 : 0;
    const u32 tiles = r != nullptr ? r->tiles : 0;
    out += fmt::format(
        "neighbours: {} {}: {} tiles ({}% of the land; {} of its {}'s {}), {} troops; at its most {} tiles ({}%) at {}\n",
        neighbours_tally_name_of(m, o.realm), r != nullptr && r->outsider && !r->seated ? "not come yet" : r != nullptr && r->alive ? "standing" : "out",
        group_thousands(tiles), fmt_fixed(report_land_share(m, tiles), 0), group_thousands(own),
        arrives_as<sim::Entry::Island>(entry) ? "island" : arrives_as<sim::Entry::Door>(entry) ? "door" : "ground",
        group_thousands(home.size()), grouped(r != nullptr ? r->troops : 0.0), group_thousands(peak.tiles),
        fmt_fixed(report_land_share(m, peak.tiles), 1), game_time(peak.tick));
  }
  if (t.boats_sent != 0 || island) {
    std::string first;
    if (t.first_boat_sent && !t.first_landing) {
      first = fmt::format("; the first sent at {}", game_time(*t.first_boat_sent));
    } else if (t.first_boat_sent) {
      first = fmt::format("; the first sent at {}, the first landed at {} at {} on {}", game_time(*t.first_boat_sent),
                          game_time(t.first_landing->tick), xy(m, t.first_landing->tile), name_or_nobody(m, t.first_landing->target));
    }
    out += fmt::format("neighbours: the island's landing boats: {} sent, {} landed, {} sunk, {} at humans, at most {} at sea at once, {} coasts skipped{}\n",
                       t.boats_sent, t.boats_landed, t.boats_sunk, t.boats_at_humans, t.boats_most_at_sea, t.coasts_skipped, first);
  }
  if (const std::vector<u16> standings = sim::standings_realm_view(m); !standings.empty()) {
    const sim::Realm& b = m.players[standings.front()];
    out += fmt::format("neighbours: the biggest realm, {}: {} tiles ({}%), {} troops\n", b.name, group_thousands(b.tiles),
                       fmt_fixed(report_land_share(m, b.tiles), 0), grouped(b.troops));
  }
  out += fmt::format("neighbours: together at their most {} tiles ({}%) at {}; realms put out by them {}, by others {}; turns {}, jammed {}, idle {}\n",
                     group_thousands(t.together_peak.tiles), fmt_fixed(report_land_share(m, t.together_peak.tiles), 1),
                     game_time(t.together_peak.tick), t.put_out_by_them, t.put_out_by_others, t.turns, t.jammed, t.idle);
  const std::optional<std::string> win_note = land_win_text(m, end_tick);
  const std::string note = win_note ? "; " + *win_note : std::string();
  const bool over = m.winner.has_value();
  const u8 kind = m.end_reason;
  const std::string now = game_time(m.tick);
  std::string end_word = "none";
  if (!over) {
    out += fmt::format("neighbours: not decided at {}{}\n", now, note);
  } else if (kind == 7) {
    end_word = "fell";
    std::string holder = "nobody";
    if (const std::optional<u16> last = sim::last_fallen_realm(m)) {
      holder = neighbours_tally_name_of(m, *last);
      const std::vector<sim::OutsiderEvent>& fallen = m.modes->outsider_events;
      const auto entry = std::find_if(fallen.rbegin(), fallen.rend(),
                                      [&](const sim::OutsiderEvent& f) { return f.realm == *last; });
      if (entry != fallen.rend())
        holder += fmt::format(" (out at {} from {} tiles)", game_time(entry->tick), entry->tiles);
    }
    out += fmt::format("neighbours: the end at {}: {} fell; {} held out longest{}\n", now, m.map->name, holder, note);
  } else {
    const std::string_view how = kind == 1 ? "at the bell" : kind == 3 ? "with no rival side left" : "by land";
    end_word = kind == 1 ? "bell" : kind == 3 ? "noneleft" : "land";
    out += fmt::format("neighbours: the end at {}: {} won {} with {}% of the land{}\n", now,
                       neighbours_tally_name_of(m, *m.winner), how,
                       fmt_fixed(*m.winner < m.players.size() ? sim::realm_land_percent(m, *m.winner).percent : 0.0, 1), note);
  }
  bool any_human = false, human_alive = false;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || r.kind != sim::RealmKind::Player) continue;
    any_human = true;
    human_alive |= r.alive;
  }
  const std::string human = !any_human ? "none" : human_alive ? "alive" : "out";
  out += fmt::format("neighbours: the waiting land before the arrivals: {} bombs or warheads aimed at it, at most {} of its tiles under fallout and {} with a crater\n",
                     t.aimed_at_waiting_land, t.fallout_peak, t.crater_peak);
  const std::string closed = fmt::format("{}/{}/{}", t.aimed_at_waiting_land, t.fallout_peak, t.crater_peak);
  out += fmt::format("neighbours aim census: source_observed={} source_rows={} receipt_missing={} scope=creation_serial_closed_at_source closed_hits_exact={}/{}/{} source_epoch={}\n",
                     t.receipts ? 1 : 0, t.source_rows, t.receipt_missing, t.closed_hits, t.exact_fallout_peak,
                     t.exact_crater_peak, NEIGHBOURS_TALLY_SOURCE_EPOCH);
  bool bar_win = false;
  if (over) {
    const sim::Realm* w = realm_of(m, *m.winner);
    const bool land_win = kind == 0 || (kind == 3 && m.settings.vs_ai && w != nullptr && w->in_team && w->team == 0);
    const std::optional<u32> opens = land_win_opens_at(m);
    bar_win = land_win && opens && end_tick < *opens;
  }
  std::vector<std::pair<u16, u64>> peak_tiles;
  for (usize k = 0; k < n; ++k) peak_tiles.emplace_back(m.modes->outsider_state[k].realm, t.records.peaks[k].tiles);
  const std::vector<std::string> items = invader_share_items(m, peak_tiles);
  u64 standing = 0;
  for (const sim::Realm& r : m.players) {
    standing += r.id != 0 && r.alive && r.seated && !r.surrendered_at && r.kind != sim::RealmKind::Tribe && !r.outsider ? 1 : 0;
  }
  out += fmt::format("neighbours census: end={} winner={} minute={} peak={} {} put_out={} standing={} turns={} jammed={} idle={} human={} closed_hits={} bar_win_before_wait={}\n",
                     end_word, over ? neighbours_tally_underscored(neighbours_tally_name_of(m, *m.winner)) : std::string("-"), minutes(m.tick),
                     fmt_fixed(report_land_share(m, t.together_peak.tiles), 1), fmt::join(items, " "), t.put_out_by_them, standing,
                     t.turns, t.jammed, t.idle, human, closed, bar_win ? 1 : 0);
  std::string human_at = human;
  if (human == "out" && t.first_human_out)
    human_at = fmt::format("out@{}-by-{}", minutes(*t.first_human_out),
                           t.first_human_out_by == 0 ? std::string("nobody") : neighbours_tally_underscored(neighbours_tally_name_of(m, t.first_human_out_by)));
  std::string fragments;
  for (const std::string& f : outsider_target_fragments(m, t.humans_at_warning)) fragments += " " + f;
  out += fmt::format("invasion census: {} busiest_ms={}@{} landings={} tiles={} water={} closed={} pass={} not_theirs={} human={} island_early={} mountains_owned={} closed_hits={} bar_win_before_wait={}{} boats={}/{}/{} boats_at_humans={} boats_most_at_sea={} coasts_skipped={}\n",
                     fmt::join(invader_census_items(m, t.records.peaks, t.ends, t.records.put_out), " "),
                     fmt_fixed(t.busiest_ms, 2), t.busiest_minute, t.landings, t.landed_tiles, t.water, t.closed, t.pass,
                     t.not_theirs, human_at, t.island_early, t.mountains_owned, closed, bar_win ? 1 : 0, fragments,
                     t.boats_sent, t.boats_landed, t.boats_sunk, t.boats_at_humans, t.boats_most_at_sea, t.coasts_skipped);
  for (const std::string& line : WQ_TRY(invader_drop_lines(t.lunar_cohort, m, end_tick))) out += line + "\n";
  for (usize k = 0; k < n; ++k) {
    const sim::Realm* r = realm_of(m, m.modes->outsider_state[k].realm);
    const std::string_view end = r != nullptr && r->outsider && !r->seated ? "not_come" : kind == 1 && over ? "bell" : "standing";
    invader_census_line(out, t.records, m, k, end, end_tick, std::nullopt);
  }
  out += fmt::format("invaders match: end={}@{} minute={} fell={} human={}\n", end_word, game_time(end_tick),
                     minutes(end_tick), over && kind == 7 ? 1 : 0, human_at);
  return out;
}

}  // namespace wq::report
