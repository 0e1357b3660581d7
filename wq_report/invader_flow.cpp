// One invader's troop balance and its line.
#include "wq_report/invader_flow.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_report/report_text.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"

namespace wq::report {

using sim::Match;
namespace ev = sim::events;

namespace {

constexpr u8 FLOW_BLAST = 12;
constexpr u8 FLOW_BOAT_HOME = 13;
constexpr u8 OUTSIDER_FELL = 3;
// Event positions [first, end) of the tick that a landing of the invader produced.
using EventRange = std::pair<u32, u32>;
constexpr u8 OUTSIDER_GRANT = 17;

bool sound_loss(f64 x) { return std::isfinite(x) && x >= 0.0; }

std::string thousands(f64 x) { return fmt_fixed(x / 1000.0, 0); }

}  // namespace

void tally_invader_flow(InvaderFlow& f, const Match& m, const Receipts* receipts, std::span<const sim::Event> events,
                        u16 invader) {
  const u32 t = m.tick;
  if (f.last_tick == t || invader >= m.players.size() || !m.players[invader].alive) return;
  f.last_tick = t;
  const bool keeps = m.flow_log_on;
  f.source_observed = f.source_observed.value_or(true) && keeps;

  // The attacks the invader's landings opened this tick: their troops were
  // sent with the boat, not again.
  const std::span<const sim::FlowRecord> records = m.flow_log.whole_records();
  std::vector<EventRange> landed;
  for (const sim::FlowRecord& r : records)
    if (r.kind == sim::FLOW_BOAT_LANDED && r.a == invader && r.words[0] == t) landed.emplace_back(r.words[1], r.words[2]);
  const auto sent_here = [&](usize at) {
    return std::ranges::none_of(landed, [at](const EventRange& r) { return at >= r.first && at < r.second; });
  };

  f64 g = 0.0, s = 0.0, d = 0.0, n = 0.0, b = 0.0;
  u32 boat_events = 0, boat_receipts = 0, conquests = 0, conquest_receipts = 0;
  for (usize at = 0; at < events.size(); ++at) {
    const sim::Event& e = events[at];
    if (const auto* started = e.get_if<ev::AttackStarted>()) {
      if (started->attacker == invader && sent_here(at)) g += started->troops;
    } else if (const auto* reinforced = e.get_if<ev::AttackReinforced>()) {
      if (reinforced->attacker == invader && sent_here(at)) g += reinforced->added;
    } else if (const auto* ended = e.get_if<ev::AttackEnded>()) {
      if (ended->attacker == invader) s += ended->survivors;
    } else if (const auto* collided = e.get_if<ev::AttackCollided>()) {
      if (collided->attacker == invader) {
        f.coll_own += collided->cancelled;
        if (sent_here(at)) g += collided->cancelled;
      }
      if (collided->target == invader) f.coll_foe += collided->cancelled;
    } else if (const auto* conquered = e.get_if<ev::PlayerConquered>()) {
      if (conquered->victim == invader) conquests += 1;
    } else if (const auto* at_work = e.get_if<ev::AttackTick>()) {
      const f64 attacking = at_work->inside.first + at_work->outside.first;
      const f64 defending = at_work->inside.second + at_work->outside.second;
      if (at_work->attacker == invader) {
        f.att_lost += attacking;
        f.killed += defending;
      }
      if (at_work->target == invader) {
        f.foe_paid += attacking;
        d += defending;
      }
    } else if (const auto* boat = e.get_if<ev::BoatLaunched>()) {
      if (boat->owner == invader) boat_events += 1;
    }
  }
  // The receipts are whole records: the tile changes are not walked.
  for (const sim::FlowRecord& r : records) {
    if (r.words[0] != t) continue;
    if (r.kind == sim::FLOW_BOAT_LAUNCH && r.a == invader) {
      boat_receipts += 1;
      if (f.seen_boats.insert(r.words[1]).second) g += r.amounts[0];
    } else if (r.kind == sim::FLOW_LANDING_FIGHT && r.a == invader) {
      f.att_lost += r.amounts[0];
      f.killed += r.amounts[1];
    } else if (r.kind == sim::FLOW_LANDING_FIGHT && r.b == invader) {
      f.foe_paid += r.amounts[0];
      d += r.amounts[1];
    } else if (r.kind == FLOW_BLAST && r.b == invader) {
      f.nukes += 1;
      f.nuked += r.amounts[0] + r.amounts[1] + r.amounts[2];
      b += r.amounts[0];
      if (!sound_loss(r.amounts[0]) || !sound_loss(r.amounts[1]) || !sound_loss(r.amounts[2])) f.invalid_blast_losses += 1;
    } else if ((r.kind == FLOW_BOAT_HOME || r.kind == sim::FLOW_BOAT_LANDED) && r.a == invader) {
      s += r.amounts[0];
    }
  }
  if (receipts != nullptr) {
    for (const OutsiderReceipt& r : *receipts) {
      if (r.ints.empty() || r.ints[0] != invader) continue;
      if (r.kind == OUTSIDER_FELL && r.ints.size() > 2 && r.ints[2] == t) {
        conquest_receipts += 1;
        n += r.reals.empty() ? 0.0 : r.reals[0];
      } else if (r.kind == OUTSIDER_GRANT && r.ints.size() > 1 && r.ints[1] == t) {
        f.granted += r.reals.empty() ? 0.0 : r.reals[0];
      }
    }
  }
  f.boat_receipts_missing += boat_events > boat_receipts ? boat_events - boat_receipts : boat_receipts - boat_events;
  f.conquest_receipts_missing +=
      conquests > conquest_receipts ? conquests - conquest_receipts : conquest_receipts - conquests;
  f.sent += g;
  f.returned += s;
  f.def_lost += d;
  f.lost_whole += n;

  const sim::LiveOutsider* o = sim::outsider_entry_of(m, invader);
  const u32 arrival = o != nullptr ? o->arrival_tick : 0;
  const usize minute = t > arrival ? (t - arrival) / 600 : 0;
  if (f.sent_per_minute.size() < minute + 1) f.sent_per_minute.resize(minute + 1, 0.0);
  f.sent_per_minute[minute] += g;
  const f64 brought = o != nullptr && t == arrival ? sim::outsider_troops_at_arrival(*o) : 0.0;
  const f64 troops = m.players[invader].troops;
  f.other += (troops - f.home - brought) + g - s + d + n + b;
  f.home = troops;
  if (t >= arrival && (t - arrival) % 600 == 0) f.land_per_minute.push_back(m.players[invader].tiles);
}

std::string invader_flow_line(const InvaderFlow& f, std::string_view name, f64 army, u32 tick) {
  std::string who(name);
  std::replace(who.begin(), who.end(), ' ', '_');
  std::vector<std::string> sent, land;
  for (const f64 x : f.sent_per_minute) sent.push_back(thousands(x));
  for (const u32 x : f.land_per_minute) land.push_back(fmt::format("{}", x));
  const auto joined = [](const std::vector<std::string>& list) {
    return list.empty() ? std::string("-") : fmt::format("{}", fmt::join(list, ","));
  };
  return fmt::format(
      "invader flow: {} army={} sent={} coll_own={} coll_foe={} att_lost={} killed={} returned={} def_lost={} "
      "foe_paid={} lost_whole={} nukes={} nuked={} other={} home={} sent_min={} land_min={} units=K tick={} "
      "bomb_scope=actual_all_pools return_scope=attack_events_and_actual_boat_home home_residual=signed "
      "boat_receipt_missing={} conquest_receipt_missing={} source_observed={} invalid_blast_losses={}",
      who, thousands(army), thousands(f.sent), thousands(f.coll_own), thousands(f.coll_foe), thousands(f.att_lost),
      thousands(f.killed), thousands(f.returned), thousands(f.def_lost), thousands(f.foe_paid), thousands(f.lost_whole),
      f.nukes, thousands(f.nuked), thousands(f.other), thousands(f.home), joined(sent), joined(land), tick,
      f.boat_receipts_missing, f.conquest_receipts_missing, f.source_observed.value_or(false) ? "true" : "false",
      f.invalid_blast_losses);
}

}  // namespace wq::report
