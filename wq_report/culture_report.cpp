// The culture report of a run with cultures on: the cultures' spread and item
// uses, the strongholds, leaders, camps, horses and deliveries, and the land
// realms gained in the minute after each use of a unique.
#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_report/culture_census.h"
#include "wq_report/mode_checks.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_text.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/relations.h"

namespace wq::report {

using sim::Match;

namespace {

constexpr u32 MINUTE = 600;

std::string signed_whole(f64 v) {
  std::string s = fmt_fixed(v, 0);
  return s.starts_with('-') ? s : "+" + s;
}

std::string culture_rows(const CultureCensus& c, const Match& m) {
  std::string out = fmt::format("  {} {} {} {} {} {} {}\n", pad("culture", 16, true), pad("realms", 6, false),
                                pad("land %", 7, false), pad("alive", 6, false), pad("uses, nations", 14, false),
                                pad("uses, human", 12, false), pad("charges left", 13, false));
  for (u8 culture = 1; culture <= 6; ++culture) {
    const std::string name(sim::culture_name(culture));
    std::vector<u16> realms;
    for (u16 id = 1; id < m.players.size(); ++id) {
      if (static_cast<u8>(m.players[id].culture) == culture) realms.push_back(id);
    }
    if (realms.empty()) {
      out += fmt::format("  {} {}\n", pad(name, 16, true), pad("0", 6, false));
      continue;
    }
    f64 land = 0.0;
    u32 alive = 0, charges = 0;
    for (const u16 id : realms) {
      land += report_land_share(m, m.players[id].tiles);
      if (m.players[id].alive) {
        alive += 1;
        charges += sim::item_charges(m.players[id]);
      }
    }
    u32 nation_uses = 0, human_uses = 0;
    for (const ItemUse& u : c.item_uses) {
      if (u.realm >= m.players.size() || static_cast<u8>(sim::realm_culture(m, u.realm)) != culture) continue;
      if (m.players[u.realm].kind == sim::RealmKind::Nation) nation_uses += 1;
      if (m.players[u.realm].kind == sim::RealmKind::Player) human_uses += 1;
    }
    out += fmt::format("  {} {} {} {} {} {} {}\n", pad(name, 16, true), pad(std::to_string(realms.size()), 6, false),
                       pad(fmt_fixed(land / static_cast<f64>(realms.size()), 2), 7, false),
                       pad(fmt::format("{}/{}", alive, realms.size()), 6, false),
                       pad(std::to_string(nation_uses), 14, false), pad(std::to_string(human_uses), 12, false),
                       pad(std::to_string(charges), 13, false));
  }
  return out;
}

std::string stronghold_lines(const CultureCensus& c, const Match& m) {
  const CultureCounters& k = c.counters;
  std::string out;
  if (k.parade_ran_out != 0) {
    out += fmt::format("  Military Parade: {} countdowns ran out, {} with both bombs away, {} fizzled\n",
                       k.parade_ran_out, k.parade_ran_out - std::min(k.parade_fizzled, k.parade_ran_out),
                       k.parade_fizzled);
  }
  if (k.gotthard_raised != 0) {
    out += fmt::format(
        "  Gotthard: {} raised; {} sieges begun; fell {} to bombs, {} to a siege, {} with their realm; guns killed {} "
        "troops ({} by machine gun, {} by {} shells)\n",
        k.gotthard_raised, k.sieges_begun, k.gotthard_fell[0], k.gotthard_fell[1], k.gotthard_fell[2],
        fmt_fixed(k.gun_troops_mg + k.gun_troops_shells, 0), fmt_fixed(k.gun_troops_mg, 0),
        fmt_fixed(k.gun_troops_shells, 0), k.shells);
  }
  if (k.leaders_raised != 0) {
    const u32 died = k.leaders_died[0] + k.leaders_died[1] + k.leaders_died[2];
    out += fmt::format(
        "  Supreme Leaders: {} raised; {} died ({} tile taken, {} bombed, {} with the bunker); {} Sisters took over, "
        "{} died; {} lines ended; {} warnings; {} times into the bunker, {} escapes by its tunnel\n",
        k.leaders_raised, died, k.leaders_died[0], k.leaders_died[1], k.leaders_died[2], k.sisters_raised,
        k.sisters_died, k.lines_ended, k.warnings, k.into_bunker, k.tunnel_escapes);
    out += fmt::format("  Bunkers: {} raised; {} hits left standing; fell {} to bombs, {} overrun, {} with their realm\n",
                       k.bunker_raised, k.bunker_hits, k.bunker_fell[0], k.bunker_fell[1], k.bunker_fell[2]);
    u32 nations = 0, lost = 0, ended = 0, alive = 0, lost_alive = 0;
    for (const sim::LeaderRecord& e : m.leaders) {
      if (e.realm >= m.players.size() || m.players[e.realm].kind != sim::RealmKind::Nation) continue;
      // The record keeps no count of its own: the line passed to the Sister
      // when the Supreme Leader died, and it ended when she died too, so the
      // realm has lost one leader for each of the two flags set.
      const bool sister_leads = e.flag_a;
      const bool line_over = e.flag_b;
      const u32 leaders_lost = (sister_leads ? 1u : 0u) + (line_over ? 1u : 0u);
      nations += 1;
      lost += leaders_lost;
      if (line_over) ended += 1;
      if (m.players[e.realm].alive && !line_over) {
        alive += 1;
        lost_alive += leaders_lost;
      }
    }
    out += fmt::format("  leader-tally: nations {} lost-leader {} line-ended {} alive {} lost-alive {}\n", nations, lost,
                       ended, alive, lost_alive);
  }
  if (k.camps_pitched != 0) {
    out += fmt::format("  Beachhead Camps: {} pitched, {} dug in, {} struck\n", k.camps_pitched, k.camps_dug_in,
                       k.camps_struck);
  }
  if (k.horses_landed + k.horses_fizzled != 0) {
    out += fmt::format("  Trojan Horses: {} landed ({} under a post), {} fizzled; {} troops landed\n", k.horses_landed,
                       k.horses_posted, k.horses_fizzled, fmt_fixed(k.horse_troops, 0));
  }
  if (k.deliveries_struck + k.deliveries_shot_down != 0) {
    out += fmt::format(
        "  Freedom Deliveries: {} struck, {} shot down; {} attacks lost {} troops, {} structures levelled, {} "
        "destroyed\n",
        k.deliveries_struck, k.deliveries_shot_down, k.delivery_attacks, fmt_fixed(k.delivery_troops, 0),
        k.delivery_levelled, k.delivery_destroyed);
  }
  return out;
}

std::string use_lines(const CultureCensus& c) {
  std::string out;
  for (u8 culture = 1; culture <= 6; ++culture) {
    const u16 item = static_cast<u16>(sim::culture_by_id(culture)->item);
    std::vector<std::string> times;
    for (const ItemUse& u : c.item_uses) {
      if (u.item == item) times.push_back(tick_clock_text(u.tick));
    }
    if (!times.empty()) out += fmt::format("  {} used at {}\n", sim::item_kind_name(static_cast<sim::ItemKind>(item)), fmt::join(times, ", "));
  }
  return out;
}

std::string land_effect_lines(const CultureCensus& c) {
  std::string out;
  for (u8 culture = 1; culture <= 6; ++culture) {
    // An item that acts at once has no running minute of its own to weigh.
    if (sim::culture_by_id(culture)->item_delay == 0) continue;
    const u16 item = static_cast<u16>(sim::culture_by_id(culture)->item);
    u32 uses = 0, counted = 0, cut = 0;
    f64 after_sum = 0.0, before_sum = 0.0;
    for (const ItemUse& u : c.item_uses) {
      if (u.item != item) continue;
      uses += 1;
      const auto history = c.land_history.find(u.realm);
      if (history == c.land_history.end() || u64{u.tick} + MINUTE >= history->second.size()) {
        cut += 1;
        continue;
      }
      const std::vector<u32>& land = history->second;
      const u32 t = u.tick;
      counted += 1;
      after_sum += static_cast<f64>(static_cast<i64>(land[t + MINUTE]) - static_cast<i64>(land[t]));
      before_sum += static_cast<f64>(static_cast<i64>(land[t]) - static_cast<i64>(land[t > MINUTE ? t - MINUTE : 0]));
    }
    if (uses == 0) continue;
    const std::string_view name = sim::item_kind_name(static_cast<sim::ItemKind>(item));
    if (counted == 0) {
      out += fmt::format("  {}: {} uses, none with a whole minute after it inside the run\n", name, uses);
      continue;
    }
    const f64 k = static_cast<f64>(counted);
    out += fmt::format(
        "  {}: {} uses; net land in the minute after a use {} tiles against {} in the minute before (mean of {}{})\n",
        name, uses, signed_whole(after_sum / k), signed_whole(before_sum / k), counted,
        cut > 0 ? fmt::format("; {} cut short by the end", cut) : std::string());
  }
  return out;
}

}  // namespace

namespace {

std::string culture_report_lines(const CultureCensus& c, const Match& m) {
  const auto with_culture = std::count_if(m.players.begin(), m.players.end(),
                                          [](const sim::Realm& r) { return r.culture != sim::Culture::None; });
  std::string out = fmt::format("cultures: on, {} realms with one\n", with_culture);
  std::vector<std::string_view> unbuilt;
  for (u8 culture = 1; culture <= 6; ++culture) {
    if (sim::culture_in_game(culture) == 0) unbuilt.push_back(sim::culture_name(culture));
  }
  if (!unbuilt.empty()) {
    out += fmt::format("  not built yet, so dealt but changing nothing: {}\n", fmt::join(unbuilt, ", "));
  }
  out += culture_rows(c, m);
  out += stronghold_lines(c, m);
  out += use_lines(c);
  out += land_effect_lines(c);
  return out;
}

}  // namespace

void print_culture_report(std::string& out, const CultureCensus& c, const Match& m) { out += culture_report_lines(c, m); }

void print_horse_closing(std::string& out, const CultureCensus& c, const Match& m, u32 planned) {
  out += horse_census_line(c.horses, c.terminal_at, c.start_realms, m, planned) + "\n";
}

void print_nk_census(std::string& out, const CultureCensus& c, const Match& m, u32 planned) {
  for (const std::string& line : census_lines(c.nk, m, planned)) out += line + "\n";
}

}  // namespace wq::report
