// The invaders' turn and drop receipts, read back and checked whole.
#include "wq_report/invader_receipts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_sim/game/modes_record.h"

namespace wq::report {

using sim::Match;

namespace {

constexpr i64 NO_DISTANCE = std::numeric_limits<i64>::max();

bool is(const OutsiderReceipt& e, ReceiptKind kind) { return e.kind == static_cast<u8>(kind); }

// Field `i` of the entry's whole numbers, 0 past its end.
u64 field(const OutsiderReceipt& e, usize i) { return i < e.ints.size() ? e.ints[i] : 0; }
f64 real(const OutsiderReceipt& e, usize i) { return i < e.reals.size() ? e.reals[i] : 0.0; }

// A troop figure a receipt may carry: finite and not below zero (minus zero passes).
bool sound_troops(f64 x) { return std::isfinite(x) && x >= 0.0; }

std::span<const OutsiderReceipt> log_of(const Receipts* receipts) {
  return receipts != nullptr ? std::span<const OutsiderReceipt>(*receipts) : std::span<const OutsiderReceipt>{};
}

std::string flag(bool b) { return b ? "true" : "false"; }

std::string id_list(const std::vector<u16>& ids) {
  if (ids.empty()) return "-";
  return fmt::format("{}", fmt::join(ids, ","));
}

}  // namespace

// ---------------------------------------------------------------- invader turns

Result<InvaderTurn> read_invader_turn(const Match& m, const Receipts* receipts, u16 invader) {
  if (receipts == nullptr) return fail("missing exact invader turn");
  const u64 tick = m.tick;
  InvaderTurn turn;
  bool seen = false;
  u64 expected = 0;
  for (const OutsiderReceipt& e : *receipts) {
    if (is(e, ReceiptKind::Turn) && field(e, 3) == invader && field(e, 4) == tick) {
      if (seen) return fail("duplicate invader turn");
      seen = true;
      turn.rule = static_cast<u8>(field(e, 0));
      turn.humans_present = field(e, 1) != 0;
      turn.landed_rule = field(e, 2) != 0;
      expected = field(e, 5);
    } else if (is(e, ReceiptKind::Contact) && field(e, 2) == invader && field(e, 4) == tick) {
      InvaderContact c{.troops = real(e, 0),
                       .distance = static_cast<i64>(field(e, 6)),
                       .border_contacts = static_cast<u32>(field(e, 5)),
                       .realm = static_cast<u16>(field(e, 3)),
                       .human = field(e, 0) != 0,
                       .landed = field(e, 1) != 0};
      const bool repeated = std::any_of(turn.contacts.begin(), turn.contacts.end(),
                                        [&c](const InvaderContact& x) { return x.realm == c.realm; });
      if (c.border_contacts == 0 || !sound_troops(c.troops) || repeated) return fail("invalid invader contact");
      turn.contacts.push_back(c);
    }
  }
  if (!seen) return fail("missing exact invader turn");
  if (turn.contacts.size() != expected) return fail("incomplete invader contacts");
  if (turn.contacts.empty() != (turn.rule == 255)) return fail("turn rule/contact mismatch");
  return turn;
}

std::vector<u16> invader_target_order(const InvaderTurn& turn) {
  std::vector<InvaderContact> list = turn.contacts;
  const auto fewer_troops = [](const InvaderContact& a, const InvaderContact& b) {
    if (total_order_key(a.troops) != total_order_key(b.troops)) return total_less(a.troops, b.troops);
    if (a.border_contacts != b.border_contacts) return a.border_contacts > b.border_contacts;
    return a.realm < b.realm;
  };
  const bool humans = std::any_of(list.begin(), list.end(), [](const InvaderContact& c) { return c.human; });
  if (humans) {
    std::erase_if(list, [](const InvaderContact& c) { return !c.human; });
    std::sort(list.begin(), list.end(), [](const InvaderContact& a, const InvaderContact& b) { return a.realm < b.realm; });
  } else if (turn.landed_rule) {
    std::sort(list.begin(), list.end(), [&](const InvaderContact& a, const InvaderContact& b) {
      if (a.landed != b.landed) return a.landed;
      return fewer_troops(a, b);
    });
  } else if (std::any_of(list.begin(), list.end(), [](const InvaderContact& c) { return c.distance != NO_DISTANCE; })) {
    std::sort(list.begin(), list.end(), [](const InvaderContact& a, const InvaderContact& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.realm < b.realm;
    });
  } else {
    std::sort(list.begin(), list.end(), fewer_troops);
  }
  std::vector<u16> out;
  for (const InvaderContact& c : list) out.push_back(c.realm);
  return out;
}

std::vector<u16> invader_target_order_listed(InvaderTurn turn, std::span<const u16> realms) {
  for (InvaderContact& c : turn.contacts) c.landed = std::find(realms.begin(), realms.end(), c.realm) != realms.end();
  return invader_target_order(turn);
}

std::vector<u16> invader_target_order_as_recorded(const InvaderTurn& turn) {
  if (turn.rule != 1) return invader_target_order(turn);
  std::vector<InvaderContact> list = turn.contacts;
  std::sort(list.begin(), list.end(), [](const InvaderContact& a, const InvaderContact& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.realm < b.realm;
  });
  std::vector<u16> out;
  for (const InvaderContact& c : list) out.push_back(c.realm);
  return out;
}

// ---------------------------------------------------------------- Lunar drops

namespace {

// The receipts of one drop (invader, tick), gathered and checked whole.
Result<TrackedDrop> read_drop(const Match& m, const Receipts* receipts, u16 invader, u64 tick) {
  const u64 tiles = m.tile_owner.size();
  bool started = false;
  u64 warned_count = 0, site_count = 0, hit_count = 0;
  std::map<u64, u16> warnings;
  std::map<u64, std::pair<u32, u16>> sites;
  std::map<u16, std::pair<u64, bool>> cohort;
  std::map<u16, std::set<u32>> originals;
  std::set<u32> listed;
  for (const OutsiderReceipt& e : log_of(receipts)) {
    if (is(e, ReceiptKind::DropStart) && field(e, 0) == invader && field(e, 1) == tick) {
      if (started) return fail("duplicate drop start");
      started = true;
      warned_count = field(e, 2);
      site_count = field(e, 3);
      hit_count = field(e, 4);
    } else if (is(e, ReceiptKind::DropWarning) && field(e, 0) == invader && field(e, 2) == tick) {
      if (!warnings.emplace(field(e, 3), static_cast<u16>(field(e, 1))).second) return fail("duplicate warning ordinal");
    } else if (is(e, ReceiptKind::DropSite) && field(e, 0) == invader && field(e, 2) == tick) {
      const u64 tile = field(e, 4);
      if (tile >= tiles || sites.contains(field(e, 3))) return fail("invalid drop site");
      sites.emplace(field(e, 3), std::pair{static_cast<u32>(tile), static_cast<u16>(field(e, 1))});
    } else if (is(e, ReceiptKind::DropCohort) && field(e, 1) == invader && field(e, 3) == tick) {
      const u16 realm = static_cast<u16>(field(e, 2));
      if (realm == 0 || realm == invader || cohort.contains(realm)) return fail("invalid cohort summary");
      cohort.emplace(realm, std::pair{field(e, 4), field(e, 0) != 0});
    } else if (is(e, ReceiptKind::DropTile) && field(e, 0) == invader && field(e, 2) == tick) {
      const u64 tile = field(e, 3);
      if (tile >= tiles || !listed.insert(static_cast<u32>(tile)).second) return fail("duplicate or invalid original tile");
      originals[static_cast<u16>(field(e, 1))].insert(static_cast<u32>(tile));
    }
  }
  if (!started) return fail("missing exact drop start");
  const auto ordinals_run = [](const auto& map, u64 count) {
    if (map.size() != count) return false;
    u64 next = 0;
    for (const auto& [ordinal, value] : map) {
      (void)value;
      if (ordinal != next++) return false;
    }
    return true;
  };
  if (!ordinals_run(warnings, warned_count) || !ordinals_run(sites, site_count)) return fail("incomplete drop header");
  TrackedDrop drop{.invader = invader, .tick = static_cast<u32>(tick)};
  for (const auto& [ordinal, realm] : warnings) {
    (void)ordinal;
    if (std::find(drop.warned.begin(), drop.warned.end(), realm) != drop.warned.end()) return fail("duplicate warning victim");
    drop.warned.push_back(realm);
  }
  u64 hits = 0;
  for (const auto& [realm, entry] : cohort) hits += entry.second ? 1 : 0;
  const bool all_known = std::all_of(drop.warned.begin(), drop.warned.end(), [&](u16 r) { return cohort.contains(r); }) &&
                         std::all_of(originals.begin(), originals.end(), [&](const auto& o) { return cohort.contains(o.first); });
  if (!all_known || hits != hit_count) return fail("incomplete drop victim set");
  for (const auto& [ordinal, site] : sites) {
    (void)ordinal;
    drop.sites.push_back(site);
  }
  for (const auto& [realm, entry] : cohort) {
    const auto it = originals.find(realm);
    const usize owned = it == originals.end() ? 0 : it->second.size();
    if (owned != entry.first || (entry.second && owned == 0)) return fail("original cohort count mismatch");
    CohortMember member{.realm = realm,
                        .warned = std::find(drop.warned.begin(), drop.warned.end(), realm) != drop.warned.end(),
                        .hit = entry.second};
    if (it != originals.end()) member.original_tiles.assign(it->second.begin(), it->second.end());
    drop.cohort.push_back(std::move(member));
  }
  return drop;
}

// The outsider comes by a drop of pods.
bool drops_pods(const Match& m, u16 realm) {
  if (realm >= m.players.size() || !m.players[realm].outsider) return false;
  const auto& cast = m.settings.outsiders;
  if (!cast) return false;
  const usize k = m.players[realm].outsider_group;
  return k < cast->cast.size() && std::holds_alternative<sim::Entry::Drop>(cast->cast[k].how.value);
}

}  // namespace

Result<void> observe_drops(DropTracker& tracker, const Match& m, const Receipts* receipts,
                           std::span<const sim::Event> events) {
  const u32 t = m.tick;
  if (tracker.last_tick == t || (tracker.end_tick && *tracker.end_tick < t)) return {};
  if (tracker.last_tick && *tracker.last_tick > t) return fail("drop reader tick regressed");
  std::vector<u16> started;
  for (const OutsiderReceipt& e : log_of(receipts)) {
    if (!is(e, ReceiptKind::DropStart) || field(e, 1) != t) continue;
    const u16 invader = static_cast<u16>(field(e, 0));
    const bool known = std::any_of(tracker.drops.begin(), tracker.drops.end(), [invader](const TrackedDrop& d) { return d.invader == invader; });
    if (known || std::find(started.begin(), started.end(), invader) != started.end()) return fail("duplicate actual drop");
    started.push_back(invader);
    tracker.drops.push_back(WQ_TRY(read_drop(m, receipts, invader, t)));
  }
  for (const sim::Event& e : events) {
    const auto* landed = e.get_if<sim::events::OutsidersLanded>();
    if (landed == nullptr || !drops_pods(m, landed->who)) continue;
    const bool tracked = std::any_of(tracker.drops.begin(), tracker.drops.end(),
                                     [&](const TrackedDrop& d) { return d.invader == landed->who && d.tick == t; });
    if (!tracked) return fail("Lunar landing missing cohort receipt");
  }
  for (TrackedDrop& drop : tracker.drops) {
    for (CohortMember& member : drop.cohort) {
      u32 held = 0;
      for (const u32 tile : member.original_tiles) {
        if (tile >= m.tile_owner.size()) return fail("original tile outside map");
        if (m.tile_owner[tile] != drop.invader) continue;
        held += 1;
        member.ever_taken.insert(tile);
      }
      member.held = held;
      member.peak_held = std::max(member.peak_held, held);
      if (member.out) continue;
      const std::optional<u16> conqueror = member.realm < m.players.size() ? m.players[member.realm].conquered_by : std::nullopt;
      const auto fallen = std::find_if(m.modes->outsider_events.begin(), m.modes->outsider_events.end(),
                                       [&member](const sim::OutsiderEvent& o) { return o.realm == member.realm; });
      if (fallen != m.modes->outsider_events.end()) {
        member.out = CohortOut{fallen->tick, conqueror};
      } else if (std::any_of(events.begin(), events.end(), [&member](const sim::Event& e) {
                   const auto* d = e.get_if<sim::events::PlayerDied>();
                   return d != nullptr && d->player == member.realm;
                 })) {
        member.out = CohortOut{t, conqueror};
      }
    }
  }
  tracker.last_tick = t;
  if (std::any_of(events.begin(), events.end(), [](const sim::Event& e) { return e.is<sim::events::GameOver>(); }))
    tracker.end_tick = t;
  return {};
}

Result<std::vector<std::string>> invader_drop_lines(const DropTracker& tracker, const Match& m, u32 end_tick) {
  if (tracker.end_tick && *tracker.end_tick != end_tick) {
    return fail(fmt::format("actual first terminal, no post-win exposure: {} != {}", end_tick, *tracker.end_tick));
  }
  const std::string winner = m.winner ? fmt::format("{}", *m.winner) : std::string("-");
  std::vector<std::string> lines;
  for (const TrackedDrop& d : tracker.drops) {
    std::vector<u16> hit_ids;
    bool drift = false;
    for (const CohortMember& c : d.cohort) {
      if (c.hit) hit_ids.push_back(c.realm);
      drift |= c.warned != c.hit;
    }
    const u16 primary = d.sites.empty() ? 0 : d.sites.front().second;
    for (const CohortMember& c : d.cohort) {
      const bool out = c.out && c.out->tick <= end_tick;
      const usize original = c.original_tiles.size();
      const std::string half = original == 0 ? "NA" : 2 * static_cast<u64>(c.peak_held) >= original ? "1" : "0";
      lines.push_back(fmt::format(
          "invader drop: owner={} victim={} drop_tick={} terminal_tick={} observed_ticks={} original_tiles={} held={} "
          "cohort_peak_held={} cohort_ever_taken={} half={} warning_target={} actually_hit={} warning_ids={} "
          "actual_hit_ids={} warning_actual_drift={} sites={} primary_site_owner={} victim_out_tick={} victim_killer={} "
          "victim_out={} victim_out_by_invader={} censored={} winner={} scope=original_land_at_actual_drop "
          "metric_policy=first_warning_target_original_land_at_actual_drop",
          d.invader, c.realm, d.tick, end_tick, end_tick > d.tick ? end_tick - d.tick : 0, original, c.held, c.peak_held,
          c.ever_taken.size(), half, flag(c.warned), flag(c.hit), id_list(d.warned), id_list(hit_ids), flag(drift),
          d.sites.size(), primary, out ? fmt::format("{}", c.out->tick) : std::string("-"),
          out && c.out->conqueror ? fmt::format("{}", *c.out->conqueror) : std::string("-"), flag(out),
          flag(out && c.out->conqueror == d.invader), flag(!out), winner));
    }
  }
  return lines;
}

}  // namespace wq::report
