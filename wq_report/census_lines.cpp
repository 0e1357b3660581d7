// The census lines: key=value records for scripts, printed from the culture
// census at every periodic report and at the end.
#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "wq_base/json_codec.h"
#include "wq_base/numfmt.h"
#include "wq_report/culture_census.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::report {

using sim::Culture;
using sim::Match;
using sim::PickKind;
using sim::UnitKind;

namespace {

constexpr u8 NATION = 2;
constexpr u8 GREECE = 4;
constexpr u8 USA = 5;

std::string_view culture_key(u8 c) { return json::enum_name(static_cast<Culture>(c)); }
std::string decimal_or(std::optional<u32> v, std::string_view none) { return v ? std::to_string(*v) : std::string(none); }
std::string fixed(f64 v, int decimals) { return fmt_fixed(v, decimals); }
int ended_flag(const Match& m) { return m.winner ? 1 : 0; }

u32 dealt(const std::map<u16, StartRealm>& start, u8 culture) {
  return static_cast<u32>(std::count_if(start.begin(), start.end(), [culture](const auto& entry) {
    return entry.second.culture == culture && entry.second.kind == NATION;
  }));
}

constexpr std::array<PickKind, 6> HERITAGE{PickKind::Pyramid,     PickKind::WingedArmoury, PickKind::Seilbahn,
                                           PickKind::TriremePens, PickKind::BomberWing,    PickKind::ParadeSquare};

struct Role {
  Culture culture;
  UnitKind building;
  PickKind expected;
};
constexpr std::array<Role, 7> ROLES{{
    {Culture::Egypt, UnitKind::City, PickKind::Garrison},
    {Culture::Poland, UnitKind::DefensePost, PickKind::Battery},
    {Culture::Poland, UnitKind::Factory, PickKind::ArmsWorks},
    {Culture::Switzerland, UnitKind::DefensePost, PickKind::Bastion},
    {Culture::Greece, UnitKind::Port, PickKind::NavalYard},
    {Culture::Usa, UnitKind::Airport, PickKind::ForwardStrip},
    {Culture::NorthKorea, UnitKind::MissileSilo, PickKind::FastReload},
}};

std::string heritage_line(const CultureCensus& c, const Match& m, u8 culture) {
  const PickKind pick = HERITAGE[culture - 1];
  u32 purchases = 0;
  std::set<u16> builders;
  std::optional<u32> first;
  for (const HeritagePurchase& p : c.heritage_purchases) {
    if (p.culture() != culture || p.kind() != pick || p.tick() > m.tick) continue;
    purchases += 1;
    builders.insert(p.buyer());
    first = std::min(first.value_or(p.tick()), p.tick());
  }
  const auto nations = std::count_if(c.nation_cultures.begin(), c.nation_cultures.end(),
                                     [culture](const auto& entry) { return entry.second == culture; });
  return fmt::format("HERITAGE_CENSUS t={} ended={} culture={} pick={} nations={} fitted_purchases={} builders={} "
                     "first_fitted_tick={}\n",
                     m.tick, ended_flag(m), culture_key(culture), json::enum_name(pick), nations, purchases,
                     builders.size(), decimal_or(first, "-"));
}

std::string role_line(const CultureCensus& c, const Match& m, const Role& role) {
  std::set<u16> realms;
  for (const auto& [realm, culture] : c.nation_cultures) {
    if (culture == static_cast<u8>(role.culture)) realms.insert(realm);
  }
  u32 chosen = 0;
  for (const u16 realm : realms) {
    if (sim::realm_pick_choice(m, realm, role.building) == static_cast<u8>(role.expected)) ++chosen;
  }
  u32 ready = 0, fitted = 0, overrides = 0;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != role.building || !realms.contains(u.owner)) continue;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    if (s == nullptr || s->pending != 0) continue;
    ++ready;
    if (sim::pick_live_on(m, u.tile, role.expected)) ++fitted;
    const sim::PickEntry* entry = sim::pick_on(m, u.tile);
    if (entry != nullptr && static_cast<u8>(entry->kind) >= static_cast<u8>(PickKind::Pyramid) &&
        sim::pick_live_on(m, u.tile, entry->kind))
      ++overrides;
  }
  return fmt::format("ROLE_CENSUS t={} ended={} culture={} building={} expected={} nations={} chosen_nations={} "
                     "ready_buildings={} role_fitted={} heritage_overrides={}\n",
                     m.tick, ended_flag(m), json::enum_name(role.culture), json::enum_name(role.building),
                     json::enum_name(role.expected), realms.size(), chosen, ready, fitted, overrides);
}

std::string boat_census_line(const CultureCensus& c, const Match& m, u8 culture) {
  std::set<u16> owners;
  u32 sent = 0, hit_once = 0, hit_landed = 0, wrights = 0, wrights_hit = 0, wrights_hit_landed = 0;
  std::array<u32, 5> by_status{};  // landed, returned, lost at sea, gone, at sea
  f64 troops = -0.0;
  for (const auto& [id, b] : c.boats) {
    if (b.culture != culture) continue;
    owners.insert(b.owner);
    sent += 1;
    hit_once += b.hit_once;
    if (b.hit_once == 1 && b.status == BOAT_LANDED) hit_landed += 1;
    by_status[b.status == BOAT_AT_SEA ? 4 : std::min<usize>(b.status, 3)] += 1;
    wrights += b.shipwrights;
    if (b.shipwrights == 1) {
      wrights_hit += b.hit_once;
      if (b.hit_once == 1 && b.status == BOAT_LANDED) wrights_hit_landed += 1;
    }
    troops += b.launch_troops;
  }
  const auto sunk = c.sunk_by_culture.find(culture);
  const f64 mean = sent == 0 ? 0.0 : troops / static_cast<f64>(sent);
  return fmt::format(
      "BOAT_CENSUS schema=1 landing_semantics=legacy_route_arrival hit_semantics=greek_warship_shell_counter "
      "sunk_semantics=unit_destroyed_event_count missing_serial_semantics=known_loss_unknown_cause "
      "arrival_diagnostics=not_collected t={} ended={} culture={} nations_sent={} sent={} hit_once={} "
      "hit_once_landed={} landed={} sunk={} returned={} lost_at_sea={} lost_missing_serial={} unresolved={} "
      "shipwrights_at_launch_sent={} shipwrights_at_launch_hit_once={} shipwrights_at_launch_hit_once_landed={} "
      "launch_troops={} mean_launch_troops={}\n",
      m.tick, ended_flag(m), culture_key(culture), owners.size(), sent, hit_once, hit_landed, by_status[0],
      sunk == c.sunk_by_culture.end() ? 0 : sunk->second, by_status[1], by_status[2], by_status[3], by_status[4],
      wrights, wrights_hit, wrights_hit_landed, fixed(troops, 6), fixed(mean, 6));
}

std::string flow_fields(const BoatFlow& f) {
  return fmt::format("sent={} route_arrivals={} arrival_troops={} sunk_other_realm={} launch_receipt_mismatches={}",
                     f.sent, f.route_arrivals, fixed(f.arrival_troops, 17), f.sunk_other_realm,
                     f.launch_receipt_mismatches);
}

constexpr std::string_view FLOW_SEMANTICS =
    "landing_semantics=BoatLanded_route_arrival sink_semantics=by_ne_owner_and_nonzero";

}  // namespace

std::array<std::string, 2> usa_census_lines(const UsaTally& usa, const std::map<u16, StartRealm>& start,
                                            const Match& m) {
  const u64 nations = static_cast<u64>(
      std::count_if(start.begin(), start.end(), [](const auto& entry) { return entry.second.kind == NATION; }));
  const u64 pending = usa.uses > usa.ended ? usa.uses - usa.ended : 0;
  const u64 outcomes = usa.shot_down + usa.struck;
  const u64 without = usa.ended > outcomes ? usa.ended - outcomes : 0;
  return {
      fmt::format("USA_AIR_FIELD schema=1 t={} ended={} scope=all_players recording_started_tick={} "
                  "flights_launched={} cover_samples={} cover_abs_sum={} flight_semantics=accepted_Fighter_spawn "
                  "cover_semantics=abs_net_air_support_entries_zero_included",
                  m.tick, ended_flag(m), usa.recording_started_tick, usa.flights_launched, usa.cover_samples,
                  fixed(usa.cover_abs_sum, 17)),
      fmt::format("USA_DELIVERY_NATIONS schema=1 t={} ended={} scope=original_nations culture=Usa "
                  "recording_started_tick={} original_nations_total={} dealt_nations={} uses_nations={} "
                  "ended_nations={} struck_nations={} shot_down_nations={} pending_nations={} "
                  "ended_without_outcome={} attacks_hit={} killed_troops={} structures_levelled={} "
                  "structures_destroyed={} semantics=ItemUsed_ItemEnded_DeliveryStruck_DeliveryShotDown",
                  m.tick, ended_flag(m), usa.recording_started_tick, nations, dealt(start, USA), usa.uses, usa.ended,
                  usa.struck, usa.shot_down, pending, without, usa.attacks_hit, fixed(usa.killed_troops, 17),
                  usa.structures_levelled, usa.structures_destroyed),
  };
}

std::string horse_census_line(const std::vector<HorseUse>& horses, std::optional<u32> terminal_at,
                              const std::map<u16, StartRealm>& start, const Match& m, std::optional<u32> planned) {
  u32 uses = 0, landed = 0, posted = 0, fizzled = 0, pending = 0, censored = 0, camps = 0;
  f64 troops = -0.0;
  for (const HorseUse& h : horses) {
    const auto realm = start.find(h.realm);
    if (h.realm_kind != NATION || realm == start.end() || realm->second.culture != GREECE) continue;
    uses += 1;
    camps += h.camp;
    if (h.state == HORSE_LANDED) {
      landed += 1;
      posted += h.posted;
      troops += h.troops;
    } else if (h.state == HORSE_FIZZLED) {
      fizzled += 1;
    } else if (h.state == HORSE_PENDING) {
      pending += 1;
      if (terminal_at && h.deadline > *terminal_at) censored += 1;
    }
  }
  return fmt::format("HORSE_CENSUS schema=1 t={} planned={} terminal_at={} ended={} culture=Greece dealt_nations={} "
                     "uses_nations={} landed_nations={} posted_nations={} fizzled_nations={} pending_nations={} "
                     "censored_pending={} camps_nations={} landing_troops={} semantics=deadline_arrival_not_launch",
                     m.tick, decimal_or(planned, "none"), decimal_or(terminal_at, "none"), ended_flag(m),
                     dealt(start, GREECE), uses, landed, posted, fizzled, pending, censored, camps, fixed(troops, 6));
}

namespace {

std::string census_set_text(const CultureCensus& c, const Match& m) {
  std::string out;
  for (const std::string& line : usa_census_lines(c.usa, c.start_realms, m)) out += line + "\n";
  out += horse_census_line(c.horses, c.terminal_at, c.start_realms, m, std::nullopt) + "\n";
  for (u8 culture = 1; culture <= 6; ++culture) out += heritage_line(c, m, culture);
  for (const Role& role : ROLES) out += role_line(c, m, role);
  for (u8 culture = 0; culture <= 6; ++culture) out += boat_census_line(c, m, culture);
  const std::string start = decimal_or(c.boat_flow_start, "-");
  out += fmt::format("BOAT_FIELD_FLOW schema=1 t={} ended={} scope=all_players recording_started_tick={} {} {}\n",
                     m.tick, ended_flag(m), start, flow_fields(c.flow_totals), FLOW_SEMANTICS);
  for (u8 culture = 0; culture <= 6; ++culture) {
    const auto flow = c.flows_by_culture.find(culture);
    out += fmt::format(
        "BOAT_NATION_FLOW schema=1 t={} ended={} scope=original_nations culture={} nations_dealt={} "
        "recording_started_tick={} {} {}\n",
        m.tick, ended_flag(m), culture_key(culture), dealt(c.start_realms, culture), start,
        flow_fields(flow == c.flows_by_culture.end() ? BoatFlow{} : flow->second), FLOW_SEMANTICS);
  }
  out += fmt::format("GREEK_WARSHIPS t={} owned_10m={} owned_20m={}\n", m.tick, decimal_or(c.greek_warships_10m, "-"),
                     decimal_or(c.greek_warships_20m, "-"));
  return out;
}

}  // namespace

void print_census_lines(std::string& out, const CultureCensus& c, const Match& m) { out += census_set_text(c, m); }

}  // namespace wq::report
