#include "wq_report/nk_census.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "wq_base/json_codec.h"
#include "wq_base/numfmt.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/leader.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"

namespace wq::report {

using sim::Match;
using sim::NukeKind;
namespace ev = sim::events;

namespace {

constexpr u8 NK_CENSUS_NATION = static_cast<u8>(sim::RealmKind::Nation);
constexpr u8 NORTH_KOREA = static_cast<u8>(sim::Culture::NorthKorea);
constexpr f64 MIRV_BASE = 10'800'000.0;

bool north_korean_nation(const sim::Realm& r) {
  return r.kind == sim::RealmKind::Nation && r.culture == sim::Culture::NorthKorea;
}

void add_nations(NkCensusTracker& c, const Match& m) {
  if (!m.settings.cultures) return;
  for (const sim::Realm& r : m.players) {
    if (r.id != 0 && north_korean_nation(r)) c.nk_nations.insert(r.id);
  }
}

bool nk_in(const CensusSnapshot& s, u16 realm) {
  return realm < s.realms.size() && s.realms[realm].first == NK_CENSUS_NATION && s.realms[realm].second == NORTH_KOREA;
}

std::string_view kind_key(NukeKind kind) {
  switch (kind) {
    case NukeKind::Atom: return "atom";
    case NukeKind::Hydrogen: return "hydrogen";
    default: return "MIRV";
  }
}

bool close_to(f64 value, f64 expected) {
  return std::fabs(value - expected) <= std::max(expected, 1.0) * 1e-10;
}

// The flow log's record of a Military Parade's bomb (the sim's parade launch).
constexpr u8 PARADE_FLOW = 14;

// A parade bomb's receipt, found by owner, silo tile, target tile and the cost's bits.
using ParadeKey = std::tuple<u16, u32, u32, u64>;
struct ParadeMark {
  u32 serial = 0;
  bool square = false;
};
using ParadeMarks = std::map<ParadeKey, std::vector<ParadeMark>>;

// The launch's class: which counters it raises, and whether a discount was received.
std::optional<bool> classify(LaunchCounts& k, f64 cost, std::optional<f64> plain, bool party) {
  k.launches += 1;
  k.party_launches += party ? 1 : 0;
  if (!std::isfinite(cost) || cost < 0.0) {
    k.invalid_prices += 1;
    k.malformed_prices += 1;
    return std::nullopt;
  }
  if (cost == 0.0) {
    (party ? k.free_party_launches : k.free_non_party_launches) += 1;
    return false;
  }
  k.paid_launches += 1;
  k.paid_party_launches += party ? 1 : 0;
  if (!plain || !std::isfinite(*plain) || !(*plain > 0.0)) {
    k.invalid_prices += 1;
    k.unpriced_paid_launches += 1;
    return std::nullopt;
  }
  if (close_to(cost, 0.8 * *plain)) {
    k.discounted_launches += 1;
    return true;
  }
  if (close_to(cost, *plain)) {
    k.full_launches += 1;
    return false;
  }
  k.invalid_prices += 1;
  k.unexpected_paid_launches += 1;
  return std::nullopt;
}

// The mourning after a Leader's death: the tick the Sister is due (the
// leader record's mourning mark, 0 while nobody mourns) and whether it runs.
std::optional<u32> sister_due(const Match& m, u16 realm) {
  const sim::LeaderRecord* entry = sim::leader_entry_of(m, realm);
  if (entry == nullptr || entry->mourning_until == 0) return std::nullopt;
  return entry->mourning_until;
}
bool mourning_runs(const Match& m, u16 realm) {
  const std::optional<u32> due = sister_due(m, realm);
  return due && m.tick < *due;
}

bool realm_active(const Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}
bool decided(const Match& m) { return m.winner.has_value() && !m.playing_on; }

void close_mourning(NkCensusTracker& c, const OpenMourning& open, u32 closed_at, std::string outcome) {
  c.mourning_intervals.push_back(MourningInterval{.owner = open.owner,
                                                  .start = open.start,
                                                  .nominal_until = open.nominal_until,
                                                  .observed_ticks = open.observed_ticks,
                                                  .closed_at = closed_at,
                                                  .outcome = std::move(outcome)});
}

void leader_died(NkCensusTracker& c, const Match& m, u16 u) {
  const u32 t = m.tick;
  c.mourning.starts += 1;
  if (const auto open = c.open_mourning.find(u); open != c.open_mourning.end()) {
    c.mourning.unresolved += 1;
    close_mourning(c, open->second, t, "overlap_unresolved");
    c.open_mourning.erase(open);
  }
  if (const std::optional<u32> due = sister_due(m, u); due && *due >= t) {
    const u32 d = *due - t;
    c.mourning.nominal_min_ticks = std::min(c.mourning.nominal_min_ticks.value_or(d), d);
    c.mourning.nominal_max_ticks = std::max(c.mourning.nominal_max_ticks.value_or(d), d);
    c.open_mourning[u] = OpenMourning{.observed_ticks = 0, .start = t, .nominal_until = *due, .owner = u};
    return;
  }
  std::string outcome;
  if (!realm_active(m, u)) {
    outcome = "realm_inactive_at_death";
    c.mourning.censored += 1;
  } else if (decided(m)) {
    outcome = "match_decided_at_death";
    c.mourning.censored += 1;
  } else {
    outcome = "missing_until_unresolved";
    c.mourning.unresolved += 1;
  }
  c.mourning_intervals.push_back(MourningInterval{.owner = u, .start = t, .closed_at = t, .outcome = std::move(outcome)});
}

void sister_raised(NkCensusTracker& c, const Match& m, u16 u) {
  const auto open = c.open_mourning.find(u);
  if (open == c.open_mourning.end()) return;
  const OpenMourning interval = open->second;
  c.open_mourning.erase(open);
  if (interval.nominal_until == m.tick) {
    c.mourning.completed += 1;
    close_mourning(c, interval, m.tick, "completed");
  } else {
    c.mourning.unresolved += 1;
    close_mourning(c, interval, m.tick, "sister_raised_at_unexpected_tick");
  }
}

void fee_check(NkCensusTracker& c, const Match& m, const CensusSnapshot& s, const ev::ResearchStarted& r) {
  f64 plain = 0.0;
  if (!s.instant_research) {
    plain = sim::research_project_info(r.tech).cost;
    if (r.tech == sim::TechId::Thermonuclear || r.tech == sim::TechId::Mirv) plain /= 2.0;
  }
  const std::string name(json::enum_name(r.tech));
  FeeTally& fee = c.fee_counts[name];
  fee.events += 1;
  if (std::isfinite(r.fee) && r.fee >= 0.0) {
    fee.paid_sum += r.fee;
    fee.paid_min = std::min(fee.paid_min.value_or(r.fee), r.fee);
    fee.paid_max = std::max(fee.paid_max.value_or(r.fee), r.fee);
  }
  if (!std::isfinite(r.fee) || std::fabs(r.fee - plain) > std::max(std::fabs(plain), 1.0) * 1e-10) fee.invalid_fees += 1;
  if (c.paid_start_or_queue_samples.size() >= NK_SAMPLE_LIMIT) return;
  std::optional<std::string> current;
  if (r.owner < m.realm_rules.size() && m.realm_rules[r.owner].current != sim::NO_BYTE) {
    current = std::string(json::enum_name(static_cast<sim::TechId>(m.realm_rules[r.owner].current)));
  }
  c.paid_start_or_queue_samples.push_back(PaidStartSample{.tick = m.tick,
                                                          .owner = r.owner,
                                                          .tech = name,
                                                          .paid = r.fee,
                                                          .plain_fee = plain,
                                                          .instant_before_tick = s.instant_research,
                                                          .current_after_tick = std::move(current)});
}

}  // namespace

void take_gift_snapshot(NkCensusTracker& c, const Match& m) {
  GiftSnapshot g{.tick = m.tick, .nations = c.nk_nations.size()};
  for (const u16 id : c.nk_nations) {
    if (id >= m.realm_rules.size()) continue;
    const u32 word = m.realm_rules[id].research;
    if ((word & 1u) != 0) g.knows_enrichment += 1;
    const u8 culture = id < m.players.size() ? static_cast<u8>(m.players[id].culture) : 0;
    g.own_projects_total += static_cast<u32>(std::popcount(word & ~sim::culture_unique_mask(culture)));
  }
  c.gift = g;
}

NkCensusTracker new_nk_census_tracker(const Match& m) {
  NkCensusTracker c;
  add_nations(c, m);
  if (!m.spawn_phase) take_gift_snapshot(c, m);
  return c;
}

void refresh_nk_census_tracker(NkCensusTracker& c, const Match& m) {
  add_nations(c, m);
  if (c.snapshot) c.overwritten_before_ticks += 1;
  CensusSnapshot s;
  for (const sim::Realm& r : m.players) s.realms.emplace_back(static_cast<u8>(r.kind), static_cast<u8>(r.culture));
  s.atom_price = sim::nuke_price(m, 0, NukeKind::Atom);
  s.hydrogen_price = sim::nuke_price(m, 0, NukeKind::Hydrogen);
  s.expected_tick = m.tick + 1;
  s.mirv_counter = m.mirvs_fired;
  s.instant_research = m.settings.instant_research;
  s.live = !m.spawn_phase && (!m.winner || m.playing_on);
  s.cultures = m.settings.cultures;
  c.snapshot = std::move(s);
}

void observe_census_tick(NkCensusTracker& c, const Match& m, std::span<const sim::Event> events) {
  const u32 t = m.tick;
  add_nations(c, m);
  if (c.last_observed_tick == t) {
    c.duplicate_batches += 1;
    return;
  }
  const std::optional<CensusSnapshot> snapshot = std::move(c.snapshot);
  c.snapshot.reset();
  if (!snapshot || snapshot->expected_tick != t) {
    c.missing_before_ticks += 1;
    return;
  }
  const CensusSnapshot& s = *snapshot;
  c.last_observed_tick = t;

  // The MIRV lineage: the counter before the step, the step's launches and aborts, the counter after it.
  u32 counter = s.mirv_counter;
  bool ok = true;
  for (const sim::Event& e : events) {
    if (const auto* l = e.get_if<ev::NukeLaunched>(); l != nullptr && l->kind == NukeKind::Mirv) {
      counter += 1;
      if (counter == 0) ok = false;
    } else if (const auto* a = e.get_if<ev::NukeAborted>(); a != nullptr && a->kind == NukeKind::Mirv && ok) {
      if (counter != 0) counter -= 1;
    }
  }
  const bool lineage = (events.empty() || ok) && counter == m.mirvs_fired;
  if (!lineage) c.mirv_lineage_failures += 1;

  // The parade receipts of the step, by their launch.
  ParadeMarks parades;
  if (s.cultures && m.flow_log_on) {
    for (const sim::FlowRecord& f : m.flow_log.whole_records()) {
      if (f.kind != PARADE_FLOW || !nk_in(s, f.a)) continue;
      if (!c.parade_serials_seen.insert(f.words[0]).second) {
        c.parade_source_failures += 1;
        continue;
      }
      parades[{f.a, f.words[1], f.words[2], std::bit_cast<u64>(f.amounts[0])}].push_back({f.words[0], f.flag != 0});
    }
  }

  u32 r = s.mirv_counter;
  for (const sim::Event& e : events) {
    if (e.is<ev::SpawnPhaseEnded>()) {
      take_gift_snapshot(c, m);
    } else if (const auto* a = e.get_if<ev::NukeAborted>()) {
      if (a->kind == NukeKind::Mirv && r != 0) r -= 1;
    } else if (const auto* l = e.get_if<ev::NukeLaunched>()) {
      if (l->kind == NukeKind::Warhead) continue;
      std::optional<f64> plain;
      std::optional<u32> before;
      if (l->kind == NukeKind::Atom) plain = s.atom_price;
      if (l->kind == NukeKind::Hydrogen) plain = s.hydrogen_price;
      if (l->kind == NukeKind::Mirv) {
        if (lineage) {
          plain = MIRV_BASE * (1.0 + 0.6 * static_cast<f64>(r));
          before = r;
        }
        if (r != std::numeric_limits<u32>::max()) r += 1;
      }
      if (!s.cultures || !nk_in(s, l->owner)) continue;
      std::optional<ParadeMark> party;
      if (l->kind == NukeKind::Atom) {
        const auto found = parades.find({l->owner, l->silo, l->target, std::bit_cast<u64>(l->cost)});
        if (found != parades.end() && !found->second.empty()) {
          party = found->second.back();
          found->second.pop_back();
        }
      }
      const std::optional<bool> discount = classify(c.counts, l->cost, plain, party.has_value());
      classify(c.by_kind[std::string(kind_key(l->kind))], l->cost, plain, party.has_value());
      if (c.launch_samples.size() < NK_SAMPLE_LIMIT) {
        c.launch_samples.push_back(LaunchSample{.tick = t,
                                                .owner = l->owner,
                                                .kind = std::string(kind_key(l->kind)),
                                                .silo = l->silo,
                                                .target = l->target,
                                                .paid = l->cost,
                                                .plain_base = plain,
                                                .mirv_counter_before = before,
                                                .matching_parade_serial_sample =
                                                    party ? std::optional<u32>(party->serial) : std::nullopt,
                                                .matching_parade_square_sample =
                                                    party ? std::optional<bool>(party->square) : std::nullopt,
                                                .discount_received = discount});
      }
    } else if (const auto* rs = e.get_if<ev::ResearchStarted>()) {
      if (s.cultures && nk_in(s, rs->owner)) fee_check(c, m, s, *rs);
    } else if (const auto* d = e.get_if<ev::LeaderDied>()) {
      if (!s.cultures || !nk_in(s, d->owner)) continue;
      if (d->sister)
        c.sister_deaths += 1;
      else
        leader_died(c, m, d->owner);
    } else if (const auto* lr = e.get_if<ev::LeaderRaised>()) {
      if (lr->sister && s.cultures && nk_in(s, lr->owner)) sister_raised(c, m, lr->owner);
    }
  }

  // A parade receipt that no launch of the step matched.
  for (const auto& [key, marks] : parades) c.parade_source_failures += marks.size();

  std::vector<u16> open;
  for (const auto& [id, interval] : c.open_mourning) open.push_back(id);
  for (const u16 u : open) {
    OpenMourning& interval = c.open_mourning.at(u);
    const bool protected_now = mourning_runs(m, u);
    if (s.live && m.settings.cultures && realm_active(m, u) && protected_now) {
      interval.observed_ticks += 1;
      c.mourning.observed_ticks += 1;
    }
    std::string outcome;
    if (!realm_active(m, u)) {
      outcome = "realm_inactive";
    } else if (!m.settings.cultures) {
      outcome = "cultures_disabled";
    } else if (decided(m)) {
      outcome = "match_decided";
    } else if (s.live && t >= interval.nominal_until && !protected_now) {
      outcome = "missing_sister_raise_unresolved";
    } else {
      continue;
    }
    (outcome == "missing_sister_raise_unresolved" ? c.mourning.unresolved : c.mourning.censored) += 1;
    close_mourning(c, interval, t, std::move(outcome));
    c.open_mourning.erase(u);
  }
}

// ---------------------------------------------------------------- the two lines

namespace {

// A JSON object whose keys come out in byte order whatever order they go in.
class JsonObject {
 public:
  JsonObject& raw(std::string_view key, std::string value) {
    fields_[std::string(key)] = std::move(value);
    return *this;
  }
  JsonObject& num(std::string_view key, u64 v) {
    std::string s;
    append_int(s, v);
    return raw(key, std::move(s));
  }
  JsonObject& real(std::string_view key, std::optional<f64> v) { return raw(key, v ? fmt_json(*v) : "null"); }
  JsonObject& opt(std::string_view key, std::optional<u64> v) {
    if (!v) return raw(key, "null");
    return num(key, *v);
  }
  JsonObject& flag(std::string_view key, std::optional<bool> v) { return raw(key, !v ? "null" : *v ? "true" : "false"); }
  JsonObject& text(std::string_view key, std::optional<std::string_view> v) {
    if (!v) return raw(key, "null");
    std::string s;
    json::write_string(s, *v);
    return raw(key, std::move(s));
  }
  std::string str() const {
    std::string out = "{";
    for (const auto& [key, value] : fields_) {
      if (out.size() > 1) out += ',';
      json::write_string(out, key);
      out += ':';
      out += value;
    }
    return out + "}";
  }

 private:
  std::map<std::string, std::string> fields_;
};

template <class T, class F>
std::string json_array(const std::vector<T>& items, F write) {
  std::string out = "[";
  for (const T& item : items) {
    if (out.size() > 1) out += ',';
    out += write(item);
  }
  return out + "]";
}

template <class V, class F>
std::string json_map(const std::map<std::string, V>& items, F write) {
  JsonObject o;
  for (const auto& [key, value] : items) o.raw(key, write(value));
  return o.str();
}

std::optional<u64> widen(std::optional<u32> v) { return v ? std::optional<u64>(*v) : std::nullopt; }

}  // namespace

std::string kind_tally_json(const LaunchCounts& k) {
  return JsonObject()
      .num("discounted_launches", k.discounted_launches)
      .num("free_non_party_launches", k.free_non_party_launches)
      .num("free_party_launches", k.free_party_launches)
      .num("full_launches", k.full_launches)
      .num("invalid_prices", k.invalid_prices)
      .num("launches", k.launches)
      .num("malformed_prices", k.malformed_prices)
      .num("paid_launches", k.paid_launches)
      .num("paid_party_launches", k.paid_party_launches)
      .num("party_launches", k.party_launches)
      .num("unexpected_paid_launches", k.unexpected_paid_launches)
      .num("unpriced_paid_launches", k.unpriced_paid_launches)
      .str();
}

std::string fee_tally_json(const FeeTally& f) {
  return JsonObject()
      .num("events", f.events)
      .num("invalid_fees", f.invalid_fees)
      .real("paid_max", f.paid_max)
      .real("paid_min", f.paid_min)
      .real("paid_sum", f.paid_sum)
      .str();
}

std::string gift_json(const GiftSnapshot& g) {
  return JsonObject()
      .num("knows_enrichment", g.knows_enrichment)
      .num("nations", g.nations)
      .num("own_projects_total", g.own_projects_total)
      .num("tick", g.tick)
      .str();
}

std::string mourning_summary_json(const MourningSummary& s) {
  return JsonObject()
      .num("censored", s.censored)
      .num("completed", s.completed)
      .opt("nominal_max_ticks", widen(s.nominal_max_ticks))
      .opt("nominal_min_ticks", widen(s.nominal_min_ticks))
      .num("observed_ticks", s.observed_ticks)
      .num("starts", s.starts)
      .num("unresolved", s.unresolved)
      .str();
}

std::string mourning_interval_json(const MourningInterval& i) {
  return JsonObject()
      .num("closed_at", i.closed_at)
      .opt("nominal_until", widen(i.nominal_until))
      .num("observed_ticks", i.observed_ticks)
      .text("outcome", i.outcome)
      .num("owner", i.owner)
      .num("start", i.start)
      .str();
}

std::string launch_sample_json(const LaunchSample& l) {
  return JsonObject()
      .flag("discount_received", l.discount_received)
      .text("kind", l.kind)
      .opt("matching_parade_serial_sample", widen(l.matching_parade_serial_sample))
      .flag("matching_parade_square_sample", l.matching_parade_square_sample)
      .opt("mirv_counter_before", widen(l.mirv_counter_before))
      .num("owner", l.owner)
      .real("paid", l.paid)
      .real("plain_base", l.plain_base)
      .num("silo", l.silo)
      .num("target", l.target)
      .num("tick", l.tick)
      .str();
}

std::string paid_start_sample_json(const PaidStartSample& p) {
  return JsonObject()
      .text("current_after_tick", p.current_after_tick ? std::optional<std::string_view>(*p.current_after_tick)
                                                       : std::nullopt)
      .flag("instant_before_tick", p.instant_before_tick)
      .num("owner", p.owner)
      .real("paid", p.paid)
      .real("plain_fee", p.plain_fee)
      .text("tech", p.tech)
      .num("tick", p.tick)
      .str();
}

std::vector<std::string> census_lines(const NkCensus& c, const Match& m, u32 planned_ticks) {
  // The run's end closes the intervals still open, on copies only.
  std::vector<MourningInterval> intervals = c.mourning_intervals;
  MourningSummary mourning = c.mourning;
  for (const auto& [id, open] : c.open_mourning) {
    intervals.push_back(MourningInterval{.owner = open.owner,
                                         .start = open.start,
                                         .nominal_until = open.nominal_until,
                                         .observed_ticks = open.observed_ticks,
                                         .closed_at = m.tick,
                                         .outcome = "run_ended"});
    mourning.censored += 1;
  }
  const LaunchCounts& k = c.counts;
  const auto share = [](u64 part, u64 whole) {
    return whole == 0 ? std::nullopt : std::optional<f64>(static_cast<f64>(part) / static_cast<f64>(whole));
  };
  const bool terminal = m.winner.has_value();
  const std::string_view stop = terminal ? "match_decided" : m.tick < planned_ticks ? "caller_ended" : "tick_limit";
  JsonObject summary;
  summary.real("discount_share_all", share(k.discounted_launches, k.launches))
      .real("discount_share_paid", share(k.discounted_launches, k.paid_launches))
      .num("discounted_launches", k.discounted_launches)
      .num("duplicate_batches", c.duplicate_batches)
      .raw("fee_counts", json_map(c.fee_counts, fee_tally_json))
      .flag("final_report", true)
      .num("free_non_party_launches", k.free_non_party_launches)
      .num("free_party_launches", k.free_party_launches)
      .num("full_launches", k.full_launches)
      .raw("gift", c.gift ? gift_json(*c.gift) : "null")
      .num("invalid_prices", k.invalid_prices)
      .num("launches", k.launches)
      .num("malformed_prices", k.malformed_prices)
      .num("mirv_lineage_failures", c.mirv_lineage_failures)
      .num("missing_before_ticks", c.missing_before_ticks)
      .raw("mourning", mourning_summary_json(mourning))
      .num("nations", c.nk_nations.size())
      .num("overwritten_before_ticks", c.overwritten_before_ticks)
      .num("paid_launches", k.paid_launches)
      .num("paid_party_launches", k.paid_party_launches)
      .num("parade_source_failures", c.parade_source_failures)
      .num("party_launches", k.party_launches)
      .num("planned_ticks", planned_ticks)
      .num("schema", 3)
      .num("sister_deaths", c.sister_deaths)
      .text("stop_reason", stop)
      .num("t", m.tick)
      .flag("terminal", terminal)
      .num("unexpected_paid_launches", k.unexpected_paid_launches)
      .num("unpriced_paid_launches", k.unpriced_paid_launches);
  JsonObject details;
  details.raw("by_kind", json_map(c.by_kind, kind_tally_json))
      .raw("launch_samples", json_array(c.launch_samples, launch_sample_json))
      .raw("mourning_intervals", json_array(intervals, mourning_interval_json))
      .raw("paid_start_or_queue_samples", json_array(c.paid_start_or_queue_samples, paid_start_sample_json))
      .text("party_provenance", "accepted-source serial/payload multiset; free receipt is insufficient")
      .num("sample_limit", NK_SAMPLE_LIMIT)
      .flag("samples_are_counts_subset", true)
      .num("schema", 3)
      .num("t", m.tick);
  return {"NK_S08_JSON " + summary.str(), "NK_S08_DETAILS_JSON " + details.str()};
}

}  // namespace wq::report
